-- KORDA, for the NF-e text: whether the items carry the IPI records.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA.CONFIG_KORDA ADD RECUPERA_IPI NUMBER(1);
