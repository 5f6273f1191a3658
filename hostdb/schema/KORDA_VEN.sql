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
