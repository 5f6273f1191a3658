-- KORDA_NFE additions of the fiscal-document services: the company's e-document parameters.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- One row per company. MENSAGEIRO 'M': documents go through the document-manager
-- service; anything else: through the document components in process.
CREATE TABLE KORDA_NFE.PARAMETROS (
  CODIGO_EMPRESA              NUMBER(5) NOT NULL PRIMARY KEY,
  ARQUIVO_SERVIDORES_HOM      VARCHAR2(255),
  ARQUIVO_SERVIDORES_PROD     VARCHAR2(255),
  DIRETORIO_ESQUEMAS          VARCHAR2(255),
  DIRETORIO_TEMPLATES         VARCHAR2(255),
  DIRETORIO_LOG               VARCHAR2(255),
  DIRETORIO_XML_DEST          VARCHAR2(255),
  TIPO_CERTIFICADO            VARCHAR2(10),
  CAMINHO_CERTIFICADO         VARCHAR2(255),
  SENHA_CERTIFICADO           VARCHAR2(100),
  IDENTIFICACAO_AMBIENTE_NFE  NUMBER(1),
  MENSAGEIRO                  VARCHAR2(1),
  ARQUIVO_LOGO                VARCHAR2(255)
);
