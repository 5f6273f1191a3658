-- The first-generation XML mapping: an entry CFOP's default IPI situation,
-- which replaces the item's own IPI situation when the CFOP is typed.
ALTER TABLE KORDA_MAT.NATUREZA_OPERACAO ADD CST_PADRAO_IPI VARCHAR2(3);
