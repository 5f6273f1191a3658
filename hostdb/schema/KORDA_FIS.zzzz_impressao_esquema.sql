-- The customers' print layouts: the fiscal classification's own code.
ALTER TABLE KORDA_FIS.CLASSIFICACAO_FISCAL ADD CODIGO_CLASSIFICACAO VARCHAR2(10);
