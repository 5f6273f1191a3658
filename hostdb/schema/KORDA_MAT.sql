-- KORDA_MAT: materials, incoming invoices and their registers.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- States (UF) with the tax region they belong to.
CREATE TABLE KORDA_MAT.ESTADO (
  UF                VARCHAR2(2) NOT NULL PRIMARY KEY,
  NOME              VARCHAR2(60),
  CODIGO_REGIAO_UF  NUMBER(5)
);

-- Incoming invoices (header).
CREATE TABLE KORDA_MAT.NOTA_ENTRADA (
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_INDICE            VARCHAR2(10)
);

-- Items of an incoming invoice, with their share of the header's discount and expenses.
CREATE TABLE KORDA_MAT.ITEM_ENTRADA (
  SEQUENCIAL_ITEM_ENTRADA  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(10) NOT NULL,
  VALOR_TOTAL              NUMBER(15,2),
  DESCONTO_NOTA            NUMBER(15,2),
  DESPESAS_ACESSORIAS      NUMBER(15,2)
);
CREATE INDEX KORDA_MAT.IX_ITEM_ENTRADA_NOTA ON KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA);

-- Operation kinds (CFOP) by kind of nature, with the DIEF tax-substitution operation.
CREATE TABLE KORDA_MAT.NATUREZA_OPERACAO (
  CODIGO_NATUREZA_OPERACAO  NUMBER(10) NOT NULL,
  TIPO_NATUREZA             VARCHAR2(2) NOT NULL,
  DESCRICAO                 VARCHAR2(200),
  OPERACAO_ST_DIEF          NUMBER(5),
  OPERACAO_ST_DIEF_SEM      NUMBER(5)
);

-- Materials.
CREATE TABLE KORDA_MAT.MATERIAL (
  CODIGO_MATERIAL        NUMBER(10) NOT NULL PRIMARY KEY,
  NOME                   VARCHAR2(200),
  CODIGO_UNIDADE_MEDIDA  VARCHAR2(6)
);
