-- KORDA_FIS additions of the e-document manager: the billing dates per
-- company and the MDF-e's model.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- SITUACAO: 'F' closed, 'P' not yet open, anything else open.
CREATE TABLE KORDA_FIS.CONTROLE_DATA_FATURAMENTO (
  CODIGO_EMPRESA    NUMBER(5) NOT NULL,
  DATA_FATURAMENTO  DATE NOT NULL,
  SITUACAO          VARCHAR2(1),
  PRIMARY KEY (CODIGO_EMPRESA, DATA_FATURAMENTO)
);
ALTER TABLE KORDA_FIS.MDFE ADD MODELO_CODIGO_DOCUMENTO VARCHAR2(2);
