-- KORDA_VEN: the export description of a product and the containers of a
-- sales order, read for the names of returned items.
-- Oracle DDL; statements end with ';' at the end of a line.

CREATE TABLE KORDA_VEN.CONTAINER_PRODUTO (
  ID_CONTAINER_PRODUTO  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_PEDIDO     NUMBER(10) NOT NULL,
  SEQUENCIAL_PRODUTO    NUMBER(10) NOT NULL
);
-- Items of a sales order; MODO_EMBARQUE 'L' ships loose (counted in boxes or pieces).
