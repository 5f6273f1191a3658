-- KORDA_FIS: what the payment modalities of payable titles read of a company.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The company as the payer of an electronic payment.
ALTER TABLE KORDA_FIS.EMPRESA ADD TIPO_PESSOA VARCHAR2(1);
