-- KORDA_MAT, for the boleto step after invoicing: the company issues boletos
-- for invoices returning an incoming invoice, and the collection kind of an
-- outgoing invoice whose order names none.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_MAT.PARAMETRO_MATERIAIS ADD DEVOLUCAO_ENTRADA_BOLETO NUMBER(1);
ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD ID_ESPECIE_COBRANCA NUMBER(10);
