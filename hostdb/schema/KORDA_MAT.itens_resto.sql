-- The supplier's own code the item was entered by ("Código Fabricante").
ALTER TABLE KORDA_MAT.ITEM_ENTRADA ADD CODIGO_MATERIAL_FORNECEDOR VARCHAR2(60);
