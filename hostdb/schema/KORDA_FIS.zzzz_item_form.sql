-- A ledger account belongs to the same commitment group as the commitment
-- of its number: a cost row's commitment is valid only with an account of
-- its own group.
ALTER TABLE KORDA_FIS.CONTA_CONTABIL ADD ID_GRUPO_EMPENHO NUMBER(10);
