-- KORDA_PEC, for the invoices a payable title pays through a cattle
-- settlement: the settlement's date, shown with its cattle order.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_PEC.ACERTO ADD DATA DATE;
