-- KORDA_VEN, for the NF-e text of cattle bought from producers: the
-- operation an ICMS group item is for.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.ITEM_GRUPO_ICMS ADD CODIGO_NATUREZA_OPERACAO NUMBER(10);
