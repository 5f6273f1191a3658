-- A ledger account belongs to the same commitment group as the commitment
-- of its number: a cost row's commitment is valid only with an account of
-- its own group.
ALTER TABLE KORDA_FIS.CONTA_CONTABIL ADD ID_GRUPO_EMPENHO NUMBER(10);

-- The formats of a retained ICMS-ST (a view of the tax module on the
-- server; here a table with its rows).
CREATE TABLE KORDA_FIS.VW_FORMATO_ICMS_ST_RETIDO (
  CODIGO     NUMBER(2) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR2(100)
);
