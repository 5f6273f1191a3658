-- The customers' print layouts: the accounting entry of an invoice.
ALTER TABLE KORDA_MAT.NOTA_ENTRADA ADD SEQUENCIAL_LANCAMENTO NUMBER(15);
