-- KORDA_MAT, for the NF-e text of load invoices: the fiscal seal an invoice
-- travels with.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD SELO_FISCAL VARCHAR2(30);
