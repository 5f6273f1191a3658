-- KORDA_FIS, for the boleto run: the company's financial e-mail address.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIS.EMPRESA ADD EMAIL_FINANCEIRO VARCHAR2(200);
