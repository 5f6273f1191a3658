-- KORDA_FRO: the plate's city and state a freight letter prints per vehicle.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD CIDADE_PLACA VARCHAR2(60);
ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD UF_PLACA VARCHAR2(2);
