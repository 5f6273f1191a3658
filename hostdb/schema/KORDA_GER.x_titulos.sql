-- KORDA_GER: invoice payments of payable titles waiting in the approval workflow.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_GER.PAGAMENTO_FATURA_WF (
  ID_PAGAMENTO_FATURA_WF   NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_TITULO_PAGAR  NUMBER(10),
  SITUACAO                 VARCHAR2(1),
  DATA_PAGAMENTO           DATE,
  CODIGO_TIPO_BAIXA        VARCHAR2(5),
  VALOR_BRUTO              NUMBER(15,2),
  ACRESCIMOS               NUMBER(15,2),
  DESCONTOS                NUMBER(15,2),
  VALOR_LIQUIDO            NUMBER(15,2),
  ORIGEM_LANCAMENTO        VARCHAR2(5),
  OBSERVACAO               VARCHAR2(500),
  USUARIO                  VARCHAR2(30),
  DATA_CRIACAO             DATE
);
