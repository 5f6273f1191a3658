-- KORDA_PEC additions of the e-document manager: the ICMS collection guides
-- of a cattle purchase order.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (
  CODIGO_EMPRESA               NUMBER(5) NOT NULL PRIMARY KEY,
  INFORMAR_GUIA_RECOLHIMENTO   NUMBER(1)
);
CREATE TABLE KORDA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (
  ID_ORDEM_COMPRA_GUIA_REC_ICMS  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ORDEM_COMPRA_GADO           NUMBER(10) NOT NULL,
  NUMERO_GUIA                    VARCHAR2(30)
);
