-- KORDA_FIN: what a receivable has received and what was compensated of
-- supplier advances on invoices (the advances and their reimbursements are
-- in zz_adiantamento).

-- What a receivable title has received (its settlement day is in zz_adiantamento).
ALTER TABLE KORDA_FIN.TITULO_RECEBER ADD VALOR_RECEBIDO NUMBER(15,2);

-- Parts of an advance title compensated on invoices.
CREATE TABLE KORDA_FIN.COMPENSACAO_ADIANTAMENTO (
  SEQUENCIAL_TITULO_PAGAR   NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA   NUMBER(10) NOT NULL,
  VALOR                     NUMBER(15,2),
  PRIMARY KEY (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA)
);
