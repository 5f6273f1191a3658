-- KORDA_NFE, for the steps after invoicing: when Supplier Pay cancelled the
-- invoicing of a cancelled NF-e.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_NFE.NOTA_FISCAL ADD SUPPLIER_PAY_DATA_CANCELADA DATE;
