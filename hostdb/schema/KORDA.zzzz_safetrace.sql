-- KORDA: the installation's units (plants) and the database link that reaches
-- each one's database.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA.UNIDADE (
  CODIGO_UNIDADE  NUMBER(5) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA  NUMBER(5),
  DESCRICAO       VARCHAR2(100),
  DBLINK          VARCHAR2(60)
);
