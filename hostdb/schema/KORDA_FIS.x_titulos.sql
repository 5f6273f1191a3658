-- KORDA_FIS additions read by the payable titles.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The currency index a company's titles are in.
ALTER TABLE KORDA_FIS.EMPRESA ADD CODIGO_INDICE NUMBER(5);

-- Accounting parameters by name (numeric value in VALOR_N).
CREATE TABLE KORDA_FIS.PARAMETRO_CONTABIL (
  NOME     VARCHAR2(60) NOT NULL PRIMARY KEY,
  VALOR_N  NUMBER(15,4),
  VALOR_C  VARCHAR2(200)
);
