-- The sanitary-certificate and transit-guide dialog: the product of a service
-- item of an outgoing note.
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD CODIGO_PRODUTO VARCHAR2(20);
