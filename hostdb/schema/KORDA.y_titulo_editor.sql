-- KORDA: the date since which incoming invoices carry their cost distribution.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA.CONFIG_KORDA ADD DATA_SISTEMA_CUSTO_NE DATE;
