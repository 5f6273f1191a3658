-- KORDA_MAT additions of the fiscal-document services: the free-text observations of invoices.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_MAT.NOTA_ENTRADA ADD OBSERVACOES_ADICIONAIS VARCHAR2(4000);
ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD OBSERVACOES_CORPO VARCHAR2(4000);
