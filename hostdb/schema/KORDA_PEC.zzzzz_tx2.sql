-- KORDA_PEC: the early-slaughter incentive map number of a settlement, as
-- the state's incentive programme issued it. KORDA_PEC.PKG_ACERTO.
-- NUMERO_MAPA_INCENTIVO_PRECOCE reads it.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_PEC.MAPA_INCENTIVO_PRECOCE (
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  ID_ACERTO       NUMBER(10) NOT NULL,
  NUMERO_MAPA     VARCHAR2(30) NOT NULL,
  PRIMARY KEY (CODIGO_EMPRESA, ID_ACERTO)
);
