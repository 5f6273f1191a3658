-- KORDA_FIS, for the duplicata report: the company's phone as it prints it.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIS.EMPRESA ADD FONE VARCHAR2(20);
