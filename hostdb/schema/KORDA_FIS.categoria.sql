-- KORDA_FIS: the document models' default species and series, and the series format.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIS.MODELO_DOCUMENTO_EFD ADD ESPECIE_PADRAO VARCHAR2(5);
ALTER TABLE KORDA_FIS.MODELO_DOCUMENTO_EFD ADD SERIE_PADRAO VARCHAR2(3);
ALTER TABLE KORDA_FIS.MODELO_DOCUMENTO_EFD ADD FORMATO_SERIE VARCHAR2(10);
