-- KORDA_RH, for the stored boletos: "V" opens a run's merged boletos for
-- viewing, anything else prints them.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_RH.FUNCIONARIO ADD MODO_EMISSAO_DOCUMENTO_EDOC VARCHAR2(1);
