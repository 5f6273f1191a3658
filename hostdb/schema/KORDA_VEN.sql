-- KORDA_VEN: entities (customers, suppliers, carriers, staff).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_VEN.ENTIDADE (
  ID_ENTIDADE   NUMBER(10) NOT NULL PRIMARY KEY,
  NOME          VARCHAR2(100) NOT NULL,
  NOME_FANTASIA VARCHAR2(60),
  CNPJ_CPF      VARCHAR2(18),
  UF            VARCHAR2(2),
  CIDADE        VARCHAR2(60),
  FORNECEDOR    NUMBER(1) DEFAULT 0,
  ATIVA         NUMBER(1) DEFAULT 1
);
