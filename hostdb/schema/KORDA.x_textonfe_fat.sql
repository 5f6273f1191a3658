-- KORDA, for the NF-e text of load invoices: the price table holding the
-- fiscal reference prices.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA.CONFIG_KORDA ADD TABELA_PAUTA NUMBER(10);
