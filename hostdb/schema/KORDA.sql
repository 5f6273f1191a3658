-- KORDA: the host's own schema (sessions, configuration, audit log, key lists).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Connection parameters the host leaves for the module (names '*BDE*<parameter>').
CREATE TABLE KORDA.KORDA_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  N_VALUE  NUMBER(10),
  C_VALUE  VARCHAR2(2000)
);

-- One row of system configuration switches.
CREATE TABLE KORDA.CONFIG_KORDA (
  ATIVA_NOTA_ENTRADA_UNIFICADA   NUMBER(1),
  ATIVA_LOG_AUDITORIA            NUMBER(1),
  CODIGO_PAIS_EMPRESA            NUMBER(5),
  MOEDA_NACIONAL                 VARCHAR2(10),
  GERAR_ITEM_ENTRADA             NUMBER(1),
  PLANO_CONTAS_UNIFICADO         NUMBER(1),
  VALIDA_SITUACAO_NE_FECHAMENTO  NUMBER(1),
  INICIO_IMPOSTO_ENTRADA_AUTO    DATE,
  CALCULO_FATURAMENTO            VARCHAR2(10)
);

-- Audit entries of the editors.
CREATE TABLE KORDA.LOG_KORDA (
  USUARIO     VARCHAR2(30),
  DATA        DATE,
  FORM        VARCHAR2(100),
  ACTION      VARCHAR2(100),
  OBSERVACAO  VARCHAR2(4000)
);

-- Value lists under a key, read by IN (SELECT ... WHERE CHAVE = n); each
-- session sees only its own lists.
CREATE GLOBAL TEMPORARY TABLE KORDA.CLAUSULA_IN (
  CHAVE     NUMBER(10) NOT NULL,
  NUMERO    NUMBER,
  CARACTER  VARCHAR2(4000),
  DATA      DATE
) ON COMMIT PRESERVE ROWS;
CREATE INDEX KORDA.IX_CLAUSULA_IN_CHAVE ON KORDA.CLAUSULA_IN (CHAVE);

-- The installation's name.
CREATE TABLE KORDA.PARAMETERS (
  NAME  VARCHAR2(100)
);

-- Companies each database user may work in; KORDA.EMPRESAS_PERMITIDAS lists
-- those of the session's user and KORDA.PERMISSAO_EMPRESA answers from it.
CREATE TABLE KORDA.EMPRESA_USUARIO (
  USUARIO         VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

CREATE VIEW KORDA.EMPRESAS_PERMITIDAS AS
  SELECT CODIGO_EMPRESA FROM KORDA.EMPRESA_USUARIO WHERE USUARIO = USER;

-- Notification processes (1 finance, 2 purchasing, ...) with their default sender.
CREATE TABLE KORDA.PROCESSO_NOTIFICACAO (
  ID_PROCESSO_NOTIFICACAO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                VARCHAR2(100),
  REMETENTE_DEFAULT        VARCHAR2(200)
);

-- Subject and message templates per notification process.
CREATE TABLE KORDA.AUTO_TEXTO (
  ID_AUTO_TEXTO            NUMBER(10) NOT NULL PRIMARY KEY,
  ID_PROCESSO_NOTIFICACAO  NUMBER(10),
  ASSUNTO                  VARCHAR2(200),
  MENSAGEM                 VARCHAR2(4000)
);

-- The e-mail queue: the module writes rows, another process of the host sends them.
CREATE TABLE KORDA.NOTIFICACAO (
  ID_NOTIFICACAO           NUMBER(10) NOT NULL PRIMARY KEY,
  ID_PROCESSO_NOTIFICACAO  NUMBER(10),
  DATA_CRIACAO             DATE,
  USUARIO_CRIACAO          VARCHAR2(30),
  TIPO                     VARCHAR2(1),
  REMETENTE                VARCHAR2(200),
  DESTINATARIO             VARCHAR2(4000),
  ASSUNTO                  VARCHAR2(200),
  MENSAGEM                 CLOB,
  ENVIADO                  NUMBER(1) DEFAULT 0,
  TABELA                   VARCHAR2(100),
  CHAVE                    NUMBER,
  CODIGO_EMPRESA           NUMBER(10)
);
CREATE SEQUENCE KORDA.SQ_NOTIFICACAO;

CREATE TABLE KORDA.NOTIFICACAO_ANEXO (
  ID_NOTIFICACAO_ANEXO  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_NOTIFICACAO        NUMBER(10) NOT NULL,
  ANEXO                 BLOB,
  NOME_ARQUIVO          VARCHAR2(260)
);
CREATE SEQUENCE KORDA.SQ_NOTIFICACAO_ANEXO;

-- Database users of the embedded database and their passwords, kept only as
-- a salted PBKDF2-HMAC-SHA256 digest (hex); on Oracle the server checks the
-- login itself. Rows are written by hostdb::setUserPassword.
CREATE TABLE KORDA.USUARIO_SENHA (
  USERNAME    VARCHAR2(30) NOT NULL PRIMARY KEY,
  SAL         VARCHAR2(64) NOT NULL,
  ITERACOES   NUMBER(10) NOT NULL,
  HASH_SENHA  VARCHAR2(128) NOT NULL,
  BLOQUEADO   NUMBER(1) DEFAULT 0
);
