-- KORDA_VEN, for the NF-e text: the carrier's RNTC and the order that
-- invoices an export order's containers.
-- Oracle DDL; statements end with ';' at the end of a line.

ALTER TABLE KORDA_VEN.TRANSPORTADORA ADD RNTC VARCHAR2(20);

-- TIPO_PEDIDO 'FE': an order that invoices the containers of other orders.
-- A container product invoiced under another order names it in
-- SEQUENCIAL_PEDIDO_FATURAMENTO.
ALTER TABLE KORDA_VEN.PEDIDO ADD TIPO_PEDIDO VARCHAR2(2);
ALTER TABLE KORDA_VEN.CONTAINER_PRODUTO ADD SEQUENCIAL_PEDIDO_FATURAMENTO NUMBER(10);
