-- KORDA additions of the e-document manager: each user's printing preference.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- UTILIZA_IMPRESSAO_EDOC 1: the document-manager service prints the user's
-- documents on IMPRESSORA (null while printing is off).
CREATE TABLE KORDA.USUARIO_PREFERENCIAS (
  ID_USUARIO_PREFERENCIAS  NUMBER(10) NOT NULL PRIMARY KEY,
  UTILIZA_IMPRESSAO_EDOC   NUMBER(1),
  IMPRESSORA               VARCHAR2(200),
  ID_ENTIDADE              NUMBER(10)
);
CREATE SEQUENCE KORDA.SQ_USUARIO_PREFERENCIAS;
