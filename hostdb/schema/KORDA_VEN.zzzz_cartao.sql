-- KORDA_VEN: the card payment of a sales order at the card checkout.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The checkout's payment link of the order (id and short address), the
-- checkout order number of its payment, the card situation, the
-- pre-authorised amount (PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO) and the
-- percentage added on top of the order's value for it.
ALTER TABLE KORDA_VEN.PEDIDO ADD ID_LINK VARCHAR2(100);
ALTER TABLE KORDA_VEN.PEDIDO ADD URL_LINK VARCHAR2(500);
ALTER TABLE KORDA_VEN.PEDIDO ADD ORDER_NUMBER_LINK VARCHAR2(100);
ALTER TABLE KORDA_VEN.PEDIDO ADD CARTAO_SITUACAO VARCHAR2(1);
ALTER TABLE KORDA_VEN.PEDIDO ADD DATA_ALTERACAO DATE;
ALTER TABLE KORDA_VEN.PEDIDO ADD DATA_ENTREGA DATE;
ALTER TABLE KORDA_VEN.PEDIDO ADD VALOR_PRE_AUTORIZACAO NUMBER(15,2);
ALTER TABLE KORDA_VEN.PEDIDO ADD PERC_PRE_AUTORIZACAO NUMBER(7,2);
ALTER TABLE KORDA_VEN.PARAMETROS ADD PERC_PRE_AUTORIZACAO NUMBER(7,2);

-- An order item's unit price, its weighed quantity, and how it is counted
-- (UNIDADE_VENDA 'U': in units, else by weight). A product's pricing unit
-- ('KG': priced per kilo) and its average stock weight per unit.
ALTER TABLE KORDA_VEN.ITEM_PEDIDO ADD PRECO_UNITARIO NUMBER(15,6);
ALTER TABLE KORDA_VEN.ITEM_PEDIDO ADD QUANTIDADE_PESO NUMBER(15,4);
ALTER TABLE KORDA_VEN.ITEM_PEDIDO ADD UNIDADE_VENDA VARCHAR2(1);
ALTER TABLE KORDA_VEN.PRODUTO ADD UNIDADE_PRECO VARCHAR2(6);
ALTER TABLE KORDA_VEN.PRODUTO ADD PESO_MEDIO_ESTOQUE NUMBER(15,4);

-- The card history of an order: one row per answer of the checkout.
-- OPERACAO: A link, P/F payment found (by link / by order number), V
-- capture, C cancelled or refused. VALOR in currency units.
CREATE TABLE KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (
  ID_HISTORICO_TRANSACAO_CARTAO  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_PEDIDO              NUMBER(10) NOT NULL,
  OPERACAO                       VARCHAR2(1),
  DATA                           DATE,
  DATA_EVENTO                    DATE,
  VIGENCIA_AUTORIZACAO           DATE,
  VALOR                          NUMBER(15,2),
  STATUS                         NUMBER(2),
  BANDEIRA                       VARCHAR2(60),
  CODIGO_AUTORIZACAO             VARCHAR2(60),
  LINK_PREAUTORIZACAO            VARCHAR2(500)
);
CREATE INDEX KORDA_VEN.IX_HIST_TRANS_CARTAO_PEDIDO ON KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (SEQUENCIAL_PEDIDO);
CREATE SEQUENCE KORDA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO;
