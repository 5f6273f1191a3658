-- KORDA_RH: the driver's licence and PIS a freight letter prints.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_RH.FUNCIONARIO ADD NUMERO_CNH VARCHAR2(20);
ALTER TABLE KORDA_RH.FUNCIONARIO ADD VALIDADE_CNH DATE;
ALTER TABLE KORDA_RH.FUNCIONARIO ADD NUMERO_PIS VARCHAR2(20);
