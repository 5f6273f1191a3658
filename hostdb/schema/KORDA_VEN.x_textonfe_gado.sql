-- KORDA_VEN, for the NF-e text of cattle bought from producers: the parcels
-- of a payment condition and the operation an ICMS group item is for.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_VEN.PARCELA_CONDICAO (
  ID_PARCELA_CONDICAO        NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_CONDICAO_PAGAMENTO  NUMBER(10) NOT NULL,
  DIAS                       NUMBER(5)
);
CREATE INDEX KORDA_VEN.IX_PARCELA_CONDICAO_COND ON KORDA_VEN.PARCELA_CONDICAO (CODIGO_CONDICAO_PAGAMENTO);

ALTER TABLE KORDA_VEN.ITEM_GRUPO_ICMS ADD CODIGO_NATUREZA_OPERACAO NUMBER(10);
