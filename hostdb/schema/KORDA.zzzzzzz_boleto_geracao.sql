-- KORDA, for the boleto run: how interest and fines are computed.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA.CONFIG_KORDA ADD CALCULO_MORA VARCHAR2(20);
ALTER TABLE KORDA.CONFIG_KORDA ADD CALCULO_MULTA VARCHAR2(20);
