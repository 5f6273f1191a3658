-- KORDA_RH: the job function of an employee (the drivers an MDF-e may name have the
-- configured driver function).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_RH.FUNCIONARIO ADD CODIGO_FUNCAO NUMBER(10);
