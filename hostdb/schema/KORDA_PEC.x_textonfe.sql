-- KORDA_PEC, for the NF-e text: the livestock rural property an incoming
-- invoice names, whose address and producer registration replace the
-- supplier's.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_PEC.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO             VARCHAR2(60),
  ENDERECO              VARCHAR2(100),
  NUMERO                VARCHAR2(10),
  BAIRRO                VARCHAR2(60),
  CEP                   VARCHAR2(9),
  TELEFONE              VARCHAR2(20),
  INSCRICAO_PRODUTOR    VARCHAR2(20)
);
