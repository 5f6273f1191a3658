-- KORDA_NFE, for the in-process e-document manager: the company's SMTP
-- server, sender and login with which the NF-e component e-mails the
-- documents. The password is read for the SMTP login only.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_NFE.PARAMETROS ADD SERVIDOR_SMTP VARCHAR2(200);
ALTER TABLE KORDA_NFE.PARAMETROS ADD PORTA_SMTP NUMBER(5);
ALTER TABLE KORDA_NFE.PARAMETROS ADD EMAIL_REMETENTE VARCHAR2(200);
ALTER TABLE KORDA_NFE.PARAMETROS ADD USUARIO_AUT_SMTP VARCHAR2(200);
ALTER TABLE KORDA_NFE.PARAMETROS ADD SENHA_EMAIL VARCHAR2(200);
