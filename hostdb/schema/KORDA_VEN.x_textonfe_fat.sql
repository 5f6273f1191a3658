-- KORDA_VEN, for the additional information and reference prices of the
-- NF-e text of load invoices: the order's loading sequence and category, the
-- categories' SUFRAMA check and public-body sale, the freight's ICMS rate,
-- the products' export description, ICMS group and price-table prices, the
-- companies whose goods are labelled with their inspection number.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PEDIDO ADD ORDEM_CARREGAMENTO NUMBER(5);
ALTER TABLE KORDA_VEN.PEDIDO ADD SEQUENCIAL_CATEGORIA_PEDIDO NUMBER(10);
ALTER TABLE KORDA_VEN.CATEGORIA_PEDIDO ADD VALIDA_SUFRAMA NUMBER(1);
ALTER TABLE KORDA_VEN.CATEGORIA_PEDIDO ADD VENDA_ORGAO_PUBLICO NUMBER(1);
ALTER TABLE KORDA_VEN.PARAMETROS ADD ALIQUOTA_FRETE NUMBER(7,2);
ALTER TABLE KORDA_VEN.PRODUTO ADD DESCRICAO_EXPORTACAO VARCHAR2(120);

CREATE TABLE KORDA_VEN.ITEM_PRECO (
  ID_ITEM_PRECO        NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_TABELA_PRECO  NUMBER(10) NOT NULL,
  SEQUENCIAL_PRODUTO   NUMBER(10) NOT NULL,
  PRECO                NUMBER(15,4)
);
CREATE INDEX KORDA_VEN.IX_ITEM_PRECO_PRODUTO ON KORDA_VEN.ITEM_PRECO (SEQUENCIAL_PRODUTO);

-- The ICMS groups' observations are columns of KORDA_VEN.ITEM_GRUPO_ICMS
-- (x_itensvalores).

-- The companies (CNPJ digits) whose load invoices name the producer and its
-- federal inspection number; the producer is the company unless named here.
CREATE TABLE KORDA_VEN.EMPRESA_SIF_NFE (
  CGC            VARCHAR2(14) NOT NULL PRIMARY KEY,
  NOME_PRODUTOR  VARCHAR2(100)
);
