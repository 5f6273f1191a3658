-- KORDA_FIS additions of the fiscal-document services: the company's own CT-e and MDF-e.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_FIS.CTE (
  ID_CTE              NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA      NUMBER(5),
  SITUACAO            VARCHAR2(2),
  OBSERVACOES_GERAIS  VARCHAR2(4000)
);

CREATE TABLE KORDA_FIS.MDFE (
  ID_MDFE                  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA           NUMBER(5),
  SITUACAO                 VARCHAR2(2),
  INFORMACAO_COMPLEMENTAR  VARCHAR2(4000)
);
