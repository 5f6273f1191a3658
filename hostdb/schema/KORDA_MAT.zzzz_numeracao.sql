-- The customers' print layouts that number an incoming invoice on its first
-- print: the company's invoice-number sequence, and the document number the
-- numbering writes into the stock movements of the invoice's items.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_MAT.NOTA_SAIDA_SEQUENCIA (
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  SEQUENCIA_NOTA  NUMBER(10)
);

ALTER TABLE KORDA_MAT.CONTA_CORRENTE_ESTOQUE ADD SEQUENCIAL_MATERIAL NUMBER(10);
ALTER TABLE KORDA_MAT.CONTA_CORRENTE_ESTOQUE ADD DOCUMENTO NUMBER(10);
