-- KORDA_FIN additions of the e-document manager.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- 1: the boletos go with the documents' e-mails.
ALTER TABLE KORDA_FIN.PARAMETROS ADD ENVIAR_EMAIL_BOLETO NUMBER(1);
