-- The sender of the company's invoicing e-mails.
ALTER TABLE KORDA_FIS.EMPRESA ADD MAIL_FATURAMENTO_SAIDA VARCHAR2(200);
