-- KORDA_MAT, for undoing an invoicing in the e-document manager: the sales
-- order an outgoing invoice was invoiced from, which lets a document that
-- left typing still have its invoicing undone.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD SEQUENCIAL_PEDIDO_FATURADO NUMBER(10);
