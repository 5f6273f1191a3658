-- KORDA_VEN, for the NF-e text of stand-alone invoices: the unit a product is
-- weighed in.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PRODUTO ADD UNIDADE_PESO VARCHAR2(6);
