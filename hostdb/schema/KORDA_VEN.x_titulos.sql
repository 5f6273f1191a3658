-- KORDA_VEN additions read by the payable titles: sales orders and their invoices.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_VEN.ORDEM_VENDA (
  ID_ORDEM_VENDA                 NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                      VARCHAR2(100),
  NUMERO_REFERENCIA_FRIGORIFICO  VARCHAR2(30),
  NUMERO_REFERENCIA_CLIENTE      VARCHAR2(30)
);
CREATE TABLE KORDA_VEN.INVOICE (
  ID_INVOICE      NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ORDEM_VENDA  NUMBER(10)
);
