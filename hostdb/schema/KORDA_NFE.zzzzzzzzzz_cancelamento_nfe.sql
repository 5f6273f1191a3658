-- KORDA_NFE, for the cancellation of an NF-e at the document-manager service:
-- the cancellation event's XML and the justification the business
-- cancellation keeps.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_NFE.NOTA_FISCAL ADD XML_CANCELAMENTO CLOB;
ALTER TABLE KORDA_NFE.NOTA_FISCAL ADD JUSTIFICATIVA_CANCELAMENTO VARCHAR2(256);
