-- Shipments on behalf of a purchaser ("Remessa por Conta e Ordem"): an order
-- category may require the purchaser's sale invoice on the load list, whose
-- shipment is closed when its closing date is set.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.
ALTER TABLE KORDA_VEN.CATEGORIA_PEDIDO ADD EXIGIR_CHAVE_ADIQUIRENTE_ROMAN NUMBER(1) DEFAULT 0;
ALTER TABLE KORDA_VEN.ROMANEIO ADD DATA_FECHAMENTO_REMESSA DATE;

-- The purchaser's sale invoice of an order shipped on its behalf.
CREATE TABLE KORDA_VEN.NOTA_VENDA_ADQUIRENTE (
  ID_NOTA_VENDA_ADQUIRENTE  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_PEDIDO         NUMBER(10) NOT NULL,
  CHAVE_ACESSO_NOTA_VENDA   VARCHAR2(44)
);
CREATE INDEX KORDA_VEN.IX_NOTA_VENDA_ADQUIRENTE_PED ON KORDA_VEN.NOTA_VENDA_ADQUIRENTE (SEQUENCIAL_PEDIDO);
