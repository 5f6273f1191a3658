-- KORDA_FIS: companies and fiscal registers.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The companies of the installation.
CREATE TABLE KORDA_FIS.EMPRESA (
  CODIGO_EMPRESA      NUMBER(5) NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL        VARCHAR2(100) NOT NULL,
  NOME_FANTASIA       VARCHAR2(60),
  CGC                 VARCHAR2(18),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  UF                  VARCHAR2(2),
  CIDADE              VARCHAR2(60),
  ID_PAIS             NUMBER(10),
  RAMO_ATIVIDADE      VARCHAR2(60),
  LOGOTIPO            BLOB,
  DEDUZ_ICMS_PIS          NUMBER(1),
  DEDUZ_ICMS_COFINS       NUMBER(1),
  DEDUZ_FECP_BASE_PIS     NUMBER(1),
  DEDUZ_FECP_BASE_COFINS  NUMBER(1)
);

-- Countries (CODIGO_PAIS: 1058 Brazil, 598 and 5860 as the fiscal rules name them).
CREATE TABLE KORDA_FIS.PAIS (
  ID_PAIS      NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_PAIS  NUMBER(5) NOT NULL,
  NOME         VARCHAR2(60)
);

-- Fiscal document models (CODIGO '55' NF-e, '57' CT-e, ...); ELETRONICO 1 asks for an access key.
CREATE TABLE KORDA_FIS.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO                   VARCHAR2(2) NOT NULL,
  DESCRICAO                VARCHAR2(100),
  ELETRONICO               NUMBER(1) DEFAULT 0
);

-- Stamp numbers of suppliers (fiscal invoices of companies abroad), by validity.
CREATE TABLE KORDA_FIS.CONTROLE_TIMBRADO (
  ID_CONTROLE_TIMBRADO  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_FORNECEDOR     NUMBER(10) NOT NULL,
  NUMERO_TIMBRADO       VARCHAR2(20) NOT NULL,
  DATA_VALIDADE         DATE
);

-- Electronic documents downloaded for the companies (recipient manifest).
CREATE TABLE KORDA_FIS.MDE_CONSULTARETORNO (
  ID_MDE_CONSULTARETORNO  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA          NUMBER(5),
  CHAVE                   VARCHAR2(44) NOT NULL,
  NNF                     NUMBER(10),
  SERIE                   VARCHAR2(3),
  CNPJ_EMITENTE           VARCHAR2(14),
  NOME_EMITENTE           VARCHAR2(100),
  DATA_EMISSAO            DATE,
  VALOR_TOTAL             NUMBER(15,2),
  SITUACAO_NFE            VARCHAR2(2),
  TIPO_CONSULTA           VARCHAR2(5),
  ARQUIVO_XML_INVALIDO    NUMBER(1)
);
CREATE INDEX KORDA_FIS.IX_MDE_CONSULTARETORNO_CHAVE ON KORDA_FIS.MDE_CONSULTARETORNO (CHAVE);
