-- KORDA_VEN: the company's service-contract template and the declarations
-- each taker requires.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PARAMETROS ADD ID_MODELO_DOCUMENTO_CONTRATO NUMBER(10);

CREATE TABLE KORDA_VEN.DOCUMENTOS_TRANSPORTADORA (
  ID_DOCUMENTOS_TRANSPORTADORA  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA                NUMBER(5) NOT NULL,
  ID_ENTIDADE                   NUMBER(10) NOT NULL,
  ID_MODELO_DOCUMENTO           NUMBER(10) NOT NULL
);
