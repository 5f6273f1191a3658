-- KORDA_FIS: transport trips with their fuel orders (settled by the fuel
-- supplier's incoming invoice) and the freight letters of subcontracted
-- CT-e.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_FIS.CTE_VIAGEM (
  ID_CTE_VIAGEM   NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA  NUMBER(5),
  DATA_EMISSAO    DATE
);

CREATE TABLE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (
  ID_CTE_VIAGEM_ABASTECIMENTO  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_CTE_VIAGEM                NUMBER(10) NOT NULL,
  CODIGO_ORDEM_ABASTECIMENTO   NUMBER(10) NOT NULL,
  CODIGO_FORNECEDOR            NUMBER(10),
  QUANTIDADE                   NUMBER(15,4),
  VALOR                        NUMBER(15,2),
  DATA_CANCELAMENTO            DATE,
  SEQUENCIAL_NOTA_ENTRADA      NUMBER(10)
);
CREATE INDEX KORDA_FIS.IX_CTE_VIAGEM_ABAST_NOTA ON KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (SEQUENCIAL_NOTA_ENTRADA);

-- The CT-e's number, series and service total come with the related documents.

CREATE TABLE KORDA_FIS.CTE_CARTA_FRETE (
  SEQUENCIAL_CARTA_FRETE  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_CTE                  NUMBER(10) NOT NULL,
  VALOR_SUBCONTRATACAO    NUMBER(15,2)
);
