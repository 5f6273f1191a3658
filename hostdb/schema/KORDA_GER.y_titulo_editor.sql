-- KORDA_GER: the groups of commitments (their kind: 'D' expenses, 'I' non-operating).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_GER.GRUPO_EMPENHO (
  ID_GRUPO_EMPENHO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO         VARCHAR2(100),
  TIPO              VARCHAR2(1)
);
ALTER TABLE KORDA_GER.EMPENHO ADD ID_GRUPO_EMPENHO NUMBER(10);
