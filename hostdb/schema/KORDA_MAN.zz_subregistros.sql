-- KORDA_MAN: industrial maintenance work orders a cost row may point to.
-- Oracle DDL; statements end with ';' at the end of a line.

CREATE TABLE KORDA_MAN.ORDEM_SERVICO (
  NUMERO_ORDEM_SERVICO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO             VARCHAR2(400),
  DATA_ABERTURA         DATE,
  DATA_ENCERRAMENTO     DATE
);
-- Assets that are industrial objects.
CREATE TABLE KORDA_MAN.OBJETO_INDUSTRIA (
  ID_OBJETO_INDUSTRIA  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_BEM               NUMBER(10),
  DESCRICAO            VARCHAR2(200)
);
