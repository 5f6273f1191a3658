-- KORDA additions of the invoice closing.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- 1: reopening an invoice checks the approvals of its payable titles.
ALTER TABLE KORDA.CONFIG_KORDA ADD APROVACAO_PAGAMENTO NUMBER(1);
