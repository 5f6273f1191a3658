-- The municipality code a CT-e names its start and end by.
ALTER TABLE KORDA_FIN.CIDADE ADD CODIGO_MUNICIPIO_IBGE NUMBER(7);
