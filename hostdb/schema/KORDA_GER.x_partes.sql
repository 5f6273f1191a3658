-- KORDA_GER: management registers (budget commitments, cost objects).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Commitments (budget lines); with a unified chart of accounts the code is an account.
CREATE TABLE KORDA_GER.EMPENHO (
  CODIGO_EMPENHO           NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                VARCHAR2(100),
  ATIVO                    NUMBER(1) DEFAULT 1,
  TIPO_EMPENHO_FINANCEIRO  NUMBER(1) DEFAULT 1
);

CREATE TABLE KORDA_GER.OBJETO_CUSTO (
  CODIGO_OBJETO_CUSTO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO            VARCHAR2(100),
  ATIVO                NUMBER(1) DEFAULT 1
);
