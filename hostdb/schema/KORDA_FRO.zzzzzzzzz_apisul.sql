-- KORDA_FRO: the tracker a vehicle carries, as a trip-risk request (SMP) at
-- ApisulLog names it: its number, maker and communication kind.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD RASTREADOR VARCHAR2(30);
ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD ID_FABRICANTE NUMBER(10);
ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD ID_TIPO_COMUNICACAO NUMBER(3);
