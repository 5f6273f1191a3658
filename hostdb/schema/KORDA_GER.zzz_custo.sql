-- Commitment accounts and apportionment tables of the financial distribution.
-- Oracle DDL; statements end with ';' at the end of a line.

-- The account a commitment books to for a company and cost object.
ALTER TABLE KORDA_GER.EMPENHO_CONTA ADD CODIGO_CONTA_CONTABIL NUMBER(10);

-- An apportionment table: shares (percent) of a value over destinations.
CREATE TABLE KORDA_GER.TABELA_RATEIO (
  ID_TABELA_RATEIO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO         VARCHAR2(100)
);
CREATE TABLE KORDA_GER.TABELA_RATEIO_ITEM (
  ID_TABELA_RATEIO_ITEM  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_TABELA_RATEIO       NUMBER(10) NOT NULL,
  CODIGO_EMPENHO         NUMBER(10),
  CODIGO_OBJETO_CUSTO    NUMBER(10),
  CODIGO_CONTA_CONTABIL  NUMBER(10),
  PERCENTUAL             NUMBER(7,4)
);
CREATE INDEX KORDA_GER.IX_TABELA_RATEIO_ITEM ON KORDA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO);
