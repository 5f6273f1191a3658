-- KORDA_RH: staff, with the database user each one logs in as.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO       NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ENTIDADE              NUMBER(10),
  NOME                     VARCHAR2(100),
  USERNAME                 VARCHAR2(30),
  CTE_PERMITIR_FATURAR     NUMBER(1),
  VISUALIZAR_TITULO_PAGAR  NUMBER(1)
);
