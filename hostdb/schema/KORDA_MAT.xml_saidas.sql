-- KORDA_MAT additions of the XML import's outputs: the divergences the fiscal
-- authority reported for imported XML documents, read by the day's report.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The authority's return codes with their description.
CREATE TABLE KORDA_MAT.DIVERGENCIAS_SEFAZ (
  CODIGO_RETORNO_SEFAZ  VARCHAR2(10) NOT NULL PRIMARY KEY,
  DESCRICAO_SEFAZ       VARCHAR2(255)
);

-- One row per divergence met while a document was imported.
CREATE TABLE KORDA_MAT.DIVERGENCIA_XML (
  ID_DIVERGENCIA_XML    NUMBER(10) NOT NULL PRIMARY KEY,
  DATA_IMPORTACAO       DATE,
  USUARIO_IMPORTACAO    VARCHAR2(30),
  CHAVE_NFE             VARCHAR2(44),
  CODIGO_EMPRESA        NUMBER(5),
  CODIGO_RETORNO_SEFAZ  VARCHAR2(10)
);
CREATE INDEX KORDA_MAT.IX_DIVERGENCIA_XML_EMPRESA ON KORDA_MAT.DIVERGENCIA_XML (CODIGO_EMPRESA, DATA_IMPORTACAO);
