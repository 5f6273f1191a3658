-- A producer's invoice issued electronically carries its access key; the
-- referenced paper documents are looked up among those without one.
ALTER TABLE KORDA_PEC.NOTA_FISCAL_PRODUTOR ADD CHAVE_ACESSO VARCHAR2(44);
