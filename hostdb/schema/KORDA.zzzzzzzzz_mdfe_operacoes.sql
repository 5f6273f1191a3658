-- KORDA: the job function of the drivers an MDF-e may name.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA.CONFIG_KORDA ADD CODIGO_FUNCAO_MOTORISTA NUMBER(10);
