-- KORDA_VEN additions of the EPEC list's regeneration: the invoiced item's
-- own id, the one its NF-e item is generated from.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.ITEM_SAIDA_PRODUTO ADD ID_ITEM_SAIDA_PRODUTO NUMBER(10);
