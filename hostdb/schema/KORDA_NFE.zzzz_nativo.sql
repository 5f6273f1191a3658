-- KORDA_NFE, for the in-process e-document manager: the batch receipt of an
-- NF-e sent through the document components.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_NFE.NOTA_FISCAL ADD NUMERO_RECIBO VARCHAR2(20);
