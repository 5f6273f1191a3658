-- KORDA, for the invoice header's commission closings.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- From which day closings of agent commissions, and of purchase commissions or
-- freight, may be linked to incoming invoices.
ALTER TABLE KORDA.CONFIG_KORDA ADD INICIO_FECHAMENTO_COMISSAO DATE;
ALTER TABLE KORDA.CONFIG_KORDA ADD INI_FECHAMENTO_COMISSAO_COMPRA DATE;
