-- KORDA: configuration switches of the invoice editor's layout.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- 1 shows the complement number of an invoice.
ALTER TABLE KORDA.CONFIG_KORDA ADD VISUALIZA_NUMERO_COMPLEMENTO NUMBER(1);
-- 1 shows the document edit before the complement number.
ALTER TABLE KORDA.CONFIG_KORDA ADD DOCUMENTO_NOTA_ENTRADA NUMBER(1);
-- 1 shows the accounting tab (cost object of the entry).
ALTER TABLE KORDA.CONFIG_KORDA ADD UTILIZA_OBJETO_CUSTO_ENTRADA NUMBER(1);
