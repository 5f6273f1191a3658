-- KORDA_FIS: what the invoice editor's shell reads.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- EFD item types (00 goods for resale, 01 raw material, ...).
CREATE TABLE KORDA_FIS.TIPO_ITEM_EFD (
  ID_TIPO_ITEM_EFD  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO            VARCHAR2(2),
  DESCRICAO         VARCHAR2(100)
);
