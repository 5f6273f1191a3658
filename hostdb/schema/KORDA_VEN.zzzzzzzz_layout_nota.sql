-- The print layout of the invoices of an order category.
ALTER TABLE KORDA_VEN.CATEGORIA_PEDIDO ADD ID_LAYOUT_NOTA_FISCAL NUMBER(10);
