-- KORDA_MAT, for the NF-e text of cattle bought from producers: the payment
-- forms a settlement pays with (their days tell cash from term) and the
-- invoice's payment condition.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_MAT.FORMA_PAGAMENTO (
  CODIGO_FORMA_PAGAMENTO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO               VARCHAR2(60),
  DIAS                    NUMBER(5)
);

ALTER TABLE KORDA_MAT.NOTA_ENTRADA ADD CODIGO_CONDICAO_PAGAMENTO NUMBER(10);
