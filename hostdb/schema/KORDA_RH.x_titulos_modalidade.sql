-- KORDA_RH: the INSS payment codes a tax payment of a payable title names.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_RH.PARAMETRO_PAGAMENTO_INSS (
  ID_PARAMETRO_PAGAMENTO_INSS  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO                       VARCHAR2(10),
  DESCRICAO                    VARCHAR2(1000)
);
