-- KORDA_VEN: sales registers (products of the materials).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- A material's product in one unit of measure.
CREATE TABLE KORDA_VEN.PRODUTO (
  SEQUENCIAL_PRODUTO       NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_MATERIAL          NUMBER(10),
  CODIGO_UNIDADE_MEDIDA    VARCHAR2(6),
  ID_CLASSIFICACAO_FISCAL  NUMBER(10),
  CODIGO_PRODUTO_ANP       VARCHAR2(9),
  INDICE_MISTURA           NUMBER(7,4)
);
CREATE INDEX KORDA_VEN.IX_PRODUTO_MATERIAL ON KORDA_VEN.PRODUTO (CODIGO_MATERIAL);

-- An entity's e-mail addresses by kind (FI finance, FA billing, CO commercial,
-- EX export, PE personal, CP purchasing, others file transfer).
CREATE TABLE KORDA_VEN.ENTIDADE_EMAIL (
  ID_ENTIDADE_EMAIL  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ENTIDADE        NUMBER(10) NOT NULL,
  TIPO_MAIL          VARCHAR2(2),
  EMAIL              VARCHAR2(200)
);
CREATE SEQUENCE KORDA_VEN.SQ_ENTIDADE_EMAIL;
