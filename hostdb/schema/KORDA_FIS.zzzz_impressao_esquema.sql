-- The customers' print layouts: the fiscal classification's own code, read
-- beside the NCM code by the item queries (goods and services).
ALTER TABLE KORDA_FIS.CLASSIFICACAO_FISCAL ADD CODIGO_CLASSIFICACAO VARCHAR2(20);
