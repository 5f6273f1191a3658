-- The customers' print layouts: the counterpart's special-regime mark and
-- the carrier's district.
ALTER TABLE KORDA_VEN.ENTIDADE ADD REGIME_ESPECIAL CHAR(1);
ALTER TABLE KORDA_VEN.TRANSPORTADORA ADD BAIRRO VARCHAR2(60);
