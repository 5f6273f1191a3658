-- KORDA_MAT additions read by the payment modalities of payable titles.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The supplier's account kind, the account as the payment layouts read it
-- and its PIX key.
ALTER TABLE KORDA_MAT.FORNECEDOR ADD TIPO_CONTA VARCHAR2(2);
ALTER TABLE KORDA_MAT.FORNECEDOR ADD CONTA_CORRENTE_FORNECEDOR VARCHAR2(20);
ALTER TABLE KORDA_MAT.FORNECEDOR ADD TIPO_CHAVE VARCHAR2(2);
ALTER TABLE KORDA_MAT.FORNECEDOR ADD CHAVE_PIX VARCHAR2(100);
