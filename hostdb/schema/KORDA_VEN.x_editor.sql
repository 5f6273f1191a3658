-- KORDA_VEN: what the invoice editor's shell reads.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- 1: returns and payables may be compensated with receivable titles.
ALTER TABLE KORDA_VEN.PARAMETROS ADD UTILIZA_COMPENSACAO_FINANCEIRA NUMBER(1);
-- 1: freight is closed with the invoicing.
ALTER TABLE KORDA_VEN.PARAMETROS ADD FECHAMENTO_FRETE_FATURAMENTO NUMBER(1);
