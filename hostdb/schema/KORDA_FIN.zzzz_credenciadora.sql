-- KORDA_FIN: the card acquirers that the NF-e's card payment names.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_FIN.CREDENCIADORA_CARTAO (
  ID_CREDENCIADORA_CARTAO  NUMBER(10) NOT NULL PRIMARY KEY,
  NOME                     VARCHAR2(100),
  CNPJ                     VARCHAR2(18)
);

-- The acquirer through which a card collection kind (TIPO 'CT') is paid.
ALTER TABLE KORDA_FIN.ESPECIE_COBRANCA ADD ID_CREDENCIADORA_CARTAO NUMBER(10);
