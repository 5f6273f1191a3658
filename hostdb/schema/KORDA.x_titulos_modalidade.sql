-- KORDA: settings read by the payment modalities of payable titles.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- 1: a payee's CNPJ/CPF must be valid before a modality row is stored.
ALTER TABLE KORDA.CONFIG_KORDA ADD VALIDAR_CNPJ_CPF NUMBER(1);
