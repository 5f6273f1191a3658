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
  CALCULO_FATURAMENTO            NUMBER(2)
);

-- Audit entries of the editors.
CREATE TABLE KORDA.LOG_KORDA (
  USUARIO     VARCHAR2(30),
  DATA        DATE,
  FORM        VARCHAR2(100),
  ACTION      VARCHAR2(100),
  OBSERVACAO  VARCHAR2(4000)
);

-- Value lists under a key, read by IN (SELECT ... WHERE CHAVE = n).
CREATE TABLE KORDA.CLAUSULA_IN (
  CHAVE     NUMBER(10) NOT NULL,
  NUMERO    NUMBER,
  CARACTER  VARCHAR2(4000),
  DATA      DATE
);
CREATE INDEX KORDA.IX_CLAUSULA_IN_CHAVE ON KORDA.CLAUSULA_IN (CHAVE);

-- The installation's name.
CREATE TABLE KORDA.PARAMETERS (
  NAME  VARCHAR2(100)
);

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
