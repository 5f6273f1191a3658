-- Whether freight is closed financially (1), for the automatic freight titles of a CT-e.
ALTER TABLE KORDA.CONFIG_KORDA ADD UTILIZA_FECHAMENTO_FIN_FRETE NUMBER(1);
