-- KORDA: configuration switches of the invoice editor's category rules.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- First entry date of the new return-finance rule; null: not in use.
ALTER TABLE KORDA.CONFIG_KORDA ADD INICIO_NOVA_DEV_FINANCEIRA DATE;
