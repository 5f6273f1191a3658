-- KORDA_FRO additions of the trips' fuel orders: the fuel a vehicle takes.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD CODIGO_MATERIAL NUMBER(10);
