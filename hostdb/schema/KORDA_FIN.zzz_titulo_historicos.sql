-- KORDA_FIN: the payable title's histories (cancelled electronic payments,
-- cancelled settlements, approvals) and the settlements by compensation.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Electronic payments sent to the bank and the cancellations of their titles.
CREATE TABLE KORDA_FIN.PAGAMENTO_ELETRONICO (
  SEQUENCIAL_PAGAMENTO  NUMBER(10) NOT NULL PRIMARY KEY,
  NUMERO_PAGAMENTO      NUMBER(10),
  DATA_PAGAMENTO        DATE
);
CREATE TABLE KORDA_FIN.HISTORICO_CANCELAMENTO_PAGFOR (
  ID_HISTORICO_CANCELAMENTO   NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_PAGAMENTO        NUMBER(10),
  SEQUENCIAL_TITULO_PAGAR     NUMBER(10),
  ID_TITULO_PAGAR_MODALIDADE  NUMBER(10),
  RETORNO                     VARCHAR2(1),
  DATA_BAIXA                  DATE,
  USUARIO_CANCELAMENTO        VARCHAR2(30),
  DATA_CANCELAMENTO           DATE
);

-- Cancelled settlements of payables ('P') and receivables.
CREATE TABLE KORDA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (
  ID_HISTORICO_CANCELAMENTO  NUMBER(10) NOT NULL PRIMARY KEY,
  TIPO                       VARCHAR2(1),
  ID_DOCUMENTO               NUMBER(10),
  DATA                       DATE,
  VALOR                      NUMBER(15,2),
  USUARIO                    VARCHAR2(30),
  DATA_CRIACAO               DATE
);

ALTER TABLE KORDA_FIN.TITULO_PAGAR_APROVACAO ADD ID_TITULO_PAGAR_APROVACAO NUMBER(10);

-- The payables of a settlement transaction and the kinds of payment it used.
CREATE TABLE KORDA_FIN.TRANSACAO_TITULO_PAGAR (
  ID_TRANSACAO             NUMBER(10) NOT NULL,
  SEQUENCIAL_TITULO_PAGAR  NUMBER(10) NOT NULL,
  CODIGO_INDICE            NUMBER(5),
  VALOR                    NUMBER(15,2)
);
CREATE TABLE KORDA_FIN.TIPO_BAIXA (
  CODIGO_TIPO_BAIXA  VARCHAR2(5) NOT NULL PRIMARY KEY,
  DESCRICAO          VARCHAR2(60),
  TIPO               VARCHAR2(2)
);
CREATE TABLE KORDA_FIN.TRANSACAO_TIPO_BAIXA (
  ID_TRANSACAO       NUMBER(10) NOT NULL,
  CODIGO_TIPO_BAIXA  VARCHAR2(5) NOT NULL
);
