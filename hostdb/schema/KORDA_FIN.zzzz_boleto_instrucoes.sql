-- KORDA_FIN, for the boleto instruction texts: the bank's observation text
-- and an account's own, which replaces it when UTILIZA_OBSERVACAO_BOLETO is
-- 1; GERAR_OBS_PADRAO_VARIAVEIS 1 makes some placeholders whole sentences.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIN.CONTA_CORRENTE ADD OBSERVACAO_BOLETO VARCHAR2(4000);
ALTER TABLE KORDA_FIN.CONTA_CORRENTE ADD UTILIZA_OBSERVACAO_BOLETO NUMBER(1);
ALTER TABLE KORDA_FIN.CONTA_CORRENTE ADD GERAR_OBS_PADRAO_VARIAVEIS NUMBER(1);
