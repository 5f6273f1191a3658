-- KORDA_VEN: the product data the item form reads for monophasic fuel ICMS
-- and the default cost discount.
-- Oracle DDL; statements end with ';' at the end of a line.

ALTER TABLE KORDA_VEN.PRODUTO ADD SEQUENCIAL_GRUPO_ICMS NUMBER(10);
ALTER TABLE KORDA_VEN.PRODUTO ADD SUBSTITUICAO_PIS_COFINS NUMBER(1);

-- The ICMS of a product group by destination region and situation, and the
-- group's observations per order category and destination region (written
-- into the additional information of the NF-e text).
CREATE TABLE KORDA_VEN.ITEM_GRUPO_ICMS (
  ID_ITEM_GRUPO_ICMS           NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_GRUPO_ICMS        NUMBER(10) NOT NULL,
  DESTINO                      VARCHAR2(5),
  CODIGO_SITUACAO_TRIBUTARIA   VARCHAR2(3),
  ALIQUOTA                     NUMBER(7,4),
  ADREMICMSRET                 NUMBER(15,4),
  REDUCAO                      NUMBER(7,4),
  MOTREDADREM                  NUMBER(1),
  ICMS_DIFERIDO                NUMBER(7,4),
  ALIQUOTA_DESTINO             NUMBER(7,4),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  CODIGO_REGIAO_UF             NUMBER(3),
  OBSERVACAO                   VARCHAR2(500)
);
CREATE INDEX KORDA_VEN.IX_ITEM_GRUPO_ICMS_GRUPO ON KORDA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS);
