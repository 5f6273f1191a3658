-- KORDA_PCP: production planning (stock inventories and their parameters).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Stock inventories (SITUACAO 2 finished) of a warehouse.
CREATE TABLE KORDA_PCP.INVENTARIO (
  ID_INVENTARIO        NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_ALMOXARIFADO  NUMBER(10),
  SITUACAO             NUMBER(1),
  DATA_BASE_ESTOQUE    DATE,
  DATA_FIM_CONTAGEM    DATE
);

-- The products an inventory counts.
CREATE TABLE KORDA_PCP.INVENTARIO_PRODUTO (
  ID_INVENTARIO       NUMBER(10) NOT NULL,
  SEQUENCIAL_PRODUTO  NUMBER(10) NOT NULL
);
CREATE INDEX KORDA_PCP.IX_INVENTARIO_PRODUTO ON KORDA_PCP.INVENTARIO_PRODUTO (SEQUENCIAL_PRODUTO);

-- Production parameters per company; UTILIZA_DATA_BASE_INVENTARIO 1 dates an
-- inventory by its stock base date, 0 by the end of its count.
CREATE TABLE KORDA_PCP.PARAMETROS (
  CODIGO_EMPRESA                NUMBER(5) NOT NULL PRIMARY KEY,
  UTILIZA_DATA_BASE_INVENTARIO  NUMBER(1) DEFAULT 0
);
