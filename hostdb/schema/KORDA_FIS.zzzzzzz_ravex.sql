-- KORDA_FIS: the CT-e of a trip as the Ravex invoiced trip reports it.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.
ALTER TABLE KORDA_FIS.CTE ADD VALOR_TOTAL_CARGA NUMBER(15,2);

-- The outgoing invoices a trip's CT-e carries.
CREATE TABLE KORDA_FIS.CTE_VIAGEM_PEDIDO (
  ID_CTE_VIAGEM_PEDIDO   NUMBER(10) NOT NULL PRIMARY KEY,
  ID_CTE_VIAGEM          NUMBER(10) NOT NULL,
  ID_CTE                 NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_SAIDA  NUMBER(10) NOT NULL
);
CREATE INDEX KORDA_FIS.IX_CTE_VIAGEM_PEDIDO_NOTA ON KORDA_FIS.CTE_VIAGEM_PEDIDO (SEQUENCIAL_NOTA_SAIDA);
