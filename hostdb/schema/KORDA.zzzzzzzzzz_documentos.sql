-- The bill print of the e-document managers: "PADRAO" for the standard
-- report, or the name of a customer print entry.
ALTER TABLE KORDA.CONFIG_KORDA ADD IMPRIME_DUPLICATA VARCHAR2(60);
