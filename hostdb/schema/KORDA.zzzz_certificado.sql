-- The sanitary-certificate and transit-guide dialog: the print entries of the
-- guide and of the certificate.
ALTER TABLE KORDA.CONFIG_KORDA ADD IMPRIME_GUIA_TRANSITO VARCHAR2(60);
ALTER TABLE KORDA.CONFIG_KORDA ADD IMPRIME_CERTIFICADO_INSPECAO VARCHAR2(60);
