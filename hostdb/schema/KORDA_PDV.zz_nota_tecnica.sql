-- KORDA_PDV: the start dates of the authority's technical notes, per note
-- number and version, for a company (null: every company), document model
-- (null: every model) and environment letter (P production, H
-- homologation; null: both). KORDA_PDV.DATAVIGENCIANOTATECNICA reads it.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_PDV.NOTA_TECNICA_VIGENCIA (
  ID_NOTA_TECNICA_VIGENCIA  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_TECNICO            VARCHAR2(20) NOT NULL,
  VERSAO                    NUMBER(6,2) NOT NULL,
  CODIGO_EMPRESA            NUMBER(5),
  MODELO_DOCUMENTO          VARCHAR2(2),
  AMBIENTE                  VARCHAR2(1),
  DATA_VIGENCIA             DATE NOT NULL
);
