-- KORDA_MAT: materials, and the integration-API settings kept by the host's
-- integration console.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_MAT.MATERIAL (
  CODIGO_MATERIAL  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO        VARCHAR2(120) NOT NULL,
  UNIDADE          VARCHAR2(6),
  NCM              VARCHAR2(10),
  ATIVO            NUMBER(1) DEFAULT 1
);

-- One row per integrated service (webhook, card checkout, trip monitoring...).
CREATE TABLE KORDA_MAT.INTEGRACAO_API (
  ID_INTEGRACAO_API  NUMBER(10) NOT NULL PRIMARY KEY,
  NOME               VARCHAR2(100) NOT NULL,
  USUARIO            VARCHAR2(100),
  SENHA              VARCHAR2(200),
  TOKEN              VARCHAR2(2000)
);

-- The resources (endpoints) of a service.
CREATE TABLE KORDA_MAT.INTEGRACAO_RECURSO (
  ID_INTEGRACAO_RECURSO  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_INTEGRACAO_API      NUMBER(10) NOT NULL,
  NOME_RECURSO           VARCHAR2(100) NOT NULL,
  URL                    VARCHAR2(1000),
  METODO                 VARCHAR2(10)
);
