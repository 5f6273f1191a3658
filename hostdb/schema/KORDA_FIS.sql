-- KORDA_FIS: companies and fiscal registers.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The companies of the installation; the connection's current one is
-- KORDA.PKG_KORDA.GET_EMPRESA.
CREATE TABLE KORDA_FIS.EMPRESA (
  CODIGO_EMPRESA   NUMBER(5) NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL     VARCHAR2(100) NOT NULL,
  NOME_FANTASIA    VARCHAR2(60),
  CGC              VARCHAR2(18),
  INSCRICAO_ESTADUAL VARCHAR2(20),
  UF               VARCHAR2(2),
  CIDADE           VARCHAR2(60),
  ID_PAIS          NUMBER(10),
  RAMO_ATIVIDADE   VARCHAR2(60),
  LOGOTIPO         BLOB
);
