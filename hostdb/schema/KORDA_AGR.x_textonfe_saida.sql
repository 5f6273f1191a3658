-- KORDA_AGR, for the NF-e text of outgoing invoices: the agricultural view of
-- an invoice's rural property, whose address replaces the recipient's.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_AGR.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO             VARCHAR2(60),
  ENDERECO              VARCHAR2(100),
  COMPLEMENTO           VARCHAR2(60),
  CEP                   VARCHAR2(9),
  TELEFONE              VARCHAR2(20),
  INSCRICAO_ESTADUAL    VARCHAR2(20)
);
