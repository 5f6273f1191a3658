-- KORDA_VEN, for the steps after invoicing: the order's Supplier Pay
-- transaction and the carriers that take part in trip monitoring.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PEDIDO ADD SUPPLIER_CODIGO_TRANSACAO VARCHAR2(60);
ALTER TABLE KORDA_VEN.TRANSPORTADORA ADD UTILIZA_SISTEMA_MONITORAMENTO NUMBER(1);
