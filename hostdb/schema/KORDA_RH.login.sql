-- KORDA_RH: whether the staff member confirming a login may accept a customer's return on a
-- delivery list.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_RH.FUNCIONARIO ADD PERMITE_CLIENTE_DEV_ROMANEIO NUMBER(1);
