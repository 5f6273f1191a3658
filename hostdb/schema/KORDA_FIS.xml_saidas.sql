-- KORDA_FIS additions of the XML import's outputs: the stored XML of the
-- downloaded documents and the company's base folder of the XML export.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The XML of a document addressed to the company, by access key.
CREATE TABLE KORDA_FIS.MDE_XMLNFE (
  ID_MDE_XMLNFE  NUMBER(10) NOT NULL PRIMARY KEY,
  CHAVE          VARCHAR2(44) NOT NULL,
  ARQUIVO_XML    CLOB
);
CREATE INDEX KORDA_FIS.IX_MDE_XMLNFE_CHAVE ON KORDA_FIS.MDE_XMLNFE (CHAVE);

-- The company's book parameters; CAMINHO_BASE is the XML export's base folder.
CREATE TABLE KORDA_FIS.PARAMETRO_LIVROS (
  CODIGO_EMPRESA  NUMBER(5) NOT NULL PRIMARY KEY,
  CAMINHO_BASE    VARCHAR2(255)
);
