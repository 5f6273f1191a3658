-- KORDA_PCP: the production side of a shipped box's origin: production tables
-- and their orders, the entry batches they consume and the carcass quarters
-- those came from.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_PCP.FAMILIA (
  ID_FAMILIA  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO   VARCHAR2(60)
);

CREATE TABLE KORDA_PCP.TABELA_PCP (
  ID_TABELA_PCP  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO      VARCHAR2(100),
  ID_FAMILIA     NUMBER(10)
);

-- DATA_ABATE and CODIGO_SIF: of the raw material the order worked.
CREATE TABLE KORDA_PCP.ORDEM_PRODUCAO (
  ID_ORDEM_PRODUCAO  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_TABELA_PCP      NUMBER(10) NOT NULL,
  DATA_ABATE         DATE,
  CODIGO_SIF         VARCHAR2(10)
);
CREATE INDEX KORDA_PCP.IX_ORDEM_PRODUCAO_TABELA ON KORDA_PCP.ORDEM_PRODUCAO (ID_TABELA_PCP);

-- A carcass quarter: its slaughter record, its band and side (LADO 1 or 2).
CREATE TABLE KORDA_PCP.QUARTEIO (
  ID_QUARTEIO        NUMBER(10) NOT NULL PRIMARY KEY,
  ID_REGISTRO_ABATE  NUMBER(10),
  BANDA              VARCHAR2(10),
  LADO               NUMBER(1)
);

-- An entry batch: the production table it was made under, the quarter it
-- was cut from, its own slaughter date, and where it came from (ORIGEM 'P'
-- production, 'R' a product reception item).
ALTER TABLE KORDA_PCP.LOTE_ENTRADA ADD ID_TABELA_PCP NUMBER(10);
ALTER TABLE KORDA_PCP.LOTE_ENTRADA ADD ID_QUARTEIO NUMBER(10);
ALTER TABLE KORDA_PCP.LOTE_ENTRADA ADD DATA_ABATE DATE;
ALTER TABLE KORDA_PCP.LOTE_ENTRADA ADD ORIGEM VARCHAR2(1);
ALTER TABLE KORDA_PCP.LOTE_ENTRADA ADD ID_ITEM_RECEPCAO_PRODUTO NUMBER(10);
