-- KORDA_VEN: how many units a product's packaging holds (1 is the unit packaging).
-- Oracle DDL; statements end with ';' at the end of a line.

ALTER TABLE KORDA_VEN.PRODUTO ADD QUANTIDADE_CAIXA NUMBER(15,4);
