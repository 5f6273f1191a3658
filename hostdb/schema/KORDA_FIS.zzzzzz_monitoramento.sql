-- KORDA_FIS: the outgoing invoices a CT-e carries.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.
CREATE TABLE KORDA_FIS.CTE_NOTA_SAIDA (
  ID_CTE                 NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_SAIDA  NUMBER(10) NOT NULL,
  PRIMARY KEY (ID_CTE, SEQUENCIAL_NOTA_SAIDA)
);
CREATE INDEX KORDA_FIS.IX_CTE_NOTA_SAIDA_NOTA ON KORDA_FIS.CTE_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA);
