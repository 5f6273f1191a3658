-- Commission types of the sales agents; COMPOSICAO 'R' when the agent's
-- commission is the customer's own resale margin.
CREATE TABLE KORDA_FIN.TIPO_COMISSAO (
  TIPO_COMISSAO  NUMBER(2) NOT NULL PRIMARY KEY,
  DESCRICAO      VARCHAR2(60),
  COMPOSICAO     VARCHAR2(1)
);
ALTER TABLE KORDA_FIN.REPRESENTANTE ADD TIPO_COMISSAO NUMBER(2);
