-- KORDA: the configuration the editor's item list reads after a post.
-- Oracle DDL; statements end with ';' at the end of a line.

-- 1: items are entered through the purchase grid, never by typing the material.
ALTER TABLE KORDA.CONFIG_KORDA ADD COMPRA_GRADE NUMBER(1);
-- From this date on the entry date decides the cost; before it, it may still change.
