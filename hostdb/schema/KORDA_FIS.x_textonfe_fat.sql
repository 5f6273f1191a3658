-- KORDA_FIS, for the NF-e text of load invoices: the company's federal
-- inspection number.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIS.EMPRESA ADD SIF VARCHAR2(10);
