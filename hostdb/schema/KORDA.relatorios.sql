-- Rights of the database users on the actions of a form ('print', ...).
-- PERMITIDO 0 forbids, 1 grants. USUARIO or FORMULARIO '*' stands for every
-- user or every form; the most specific row decides (user and form, then the
-- user on every form, then every user on the form, then everyone on every
-- form). Without any row the action is granted, as the server's other rights
-- (KORDA.PKG_KORDA.get_NO_*) are; a row ('*', '*', 'print', 0) with grants
-- per user turns printing into a right that must be given.
CREATE TABLE KORDA.DIREITO_FORMULARIO (
  USUARIO     VARCHAR2(30) NOT NULL,
  FORMULARIO  VARCHAR2(100) NOT NULL,
  ACAO        VARCHAR2(30) NOT NULL,
  PERMITIDO   NUMBER(1) DEFAULT 1 NOT NULL,
  PRIMARY KEY (USUARIO, FORMULARIO, ACAO)
);
