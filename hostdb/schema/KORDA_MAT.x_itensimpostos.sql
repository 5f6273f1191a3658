-- KORDA_MAT: what the item's DIFAL and discount rules read.
-- Oracle DDL; statements end with ';' at the end of a line.

-- Above 0: "DIF (+)" is ticked on its own for an item with a rate differential.
ALTER TABLE KORDA_MAT.PARAMETRO_MATERIAIS ADD MARCAR_AUTO_NOTA_ENTRADA_DIFAL NUMBER(1);
