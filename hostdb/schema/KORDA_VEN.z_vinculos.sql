-- KORDA_VEN: the number of an export invoice and the company of its sales order.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.INVOICE ADD NUMERO_INVOICE VARCHAR2(30);
ALTER TABLE KORDA_VEN.ORDEM_VENDA ADD CODIGO_EMPRESA NUMBER(5);
