-- KORDA_FIS: accounting histories a cost row may name.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_FIS.HISTORICO (
  ID_HISTORICO      NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_HISTORICO  NUMBER(10),
  DESCRICAO         VARCHAR2(100)
);
