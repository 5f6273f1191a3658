-- KORDA_VEN: sales and logistics.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- An entity's e-mail addresses by kind (FI finance, FA billing, CO commercial,
-- EX export, PE personal, CP purchasing, others file transfer).
CREATE TABLE KORDA_VEN.ENTIDADE_EMAIL (
  ID_ENTIDADE_EMAIL  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ENTIDADE        NUMBER(10) NOT NULL,
  TIPO_MAIL          VARCHAR2(2),
  EMAIL              VARCHAR2(200)
);
CREATE SEQUENCE KORDA_VEN.SQ_ENTIDADE_EMAIL;
