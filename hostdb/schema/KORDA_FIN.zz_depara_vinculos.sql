-- KORDA_FIN: supplier advances, what was reimbursed of them through
-- receivable titles and what was compensated of them on invoices.

-- An advance paid to a supplier, possibly against a purchase order; its
-- payable title points to it (TITULO_PAGAR.ID_ADIANTAMENTO_FORNECEDOR).
CREATE TABLE KORDA_FIN.ADIANTAMENTO_FORNECEDOR (
  ID_ADIANTAMENTO_FORNECEDOR  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA              NUMBER(5),
  CODIGO_FORNECEDOR           NUMBER(10),
  ANO_ORDEM_COMPRA            NUMBER(4),
  NUMERO_ORDEM_COMPRA         NUMBER(10),
  VALOR                       NUMBER(15,2)
);

-- The receivable titles that reimburse (part of) an advance.
CREATE TABLE KORDA_FIN.ADIANTAMENTO_RESARCIMENTO (
  ID_ADIANTAMENTO_FORNECEDOR  NUMBER(10) NOT NULL,
  SEQUENCIAL_TITULO_RECEBER   NUMBER(10) NOT NULL,
  VALOR                       NUMBER(15,2),
  PRIMARY KEY (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER)
);

-- What a receivable title has received, and when it was settled.
ALTER TABLE KORDA_FIN.TITULO_RECEBER ADD VALOR_RECEBIDO NUMBER(15,2);
ALTER TABLE KORDA_FIN.TITULO_RECEBER ADD DATA_BAIXA DATE;

-- Parts of an advance title compensated on invoices.
CREATE TABLE KORDA_FIN.COMPENSACAO_ADIANTAMENTO (
  SEQUENCIAL_TITULO_PAGAR   NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA   NUMBER(10) NOT NULL,
  VALOR                     NUMBER(15,2),
  PRIMARY KEY (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA)
);
