-- The supplier of an applied advance or contract amount, by which the
-- editor unlinks it.
ALTER TABLE KORDA_MAT.VENCIMENTOS_NOTA ADD CODIGO_FORNECEDOR NUMBER(10);

-- The destinations of an invoice's cost rows, copied to its instalments.
ALTER TABLE KORDA_MAT.NOTA_ENTRADA_CUSTO ADD CODIGO_EMPENHO NUMBER(10);
ALTER TABLE KORDA_MAT.NOTA_ENTRADA_CUSTO ADD CODIGO_OBJETO_CUSTO NUMBER(10);

-- The company's title-number complement rule (KORDA_FIN.COMPLEMENTO_TITULO).
ALTER TABLE KORDA_MAT.PARAMETRO_MATERIAIS ADD COMPLEMENTO_TITULO NUMBER(1);


-- The supplier's default commitment (the editor's Q_Empenho).
ALTER TABLE KORDA_MAT.FORNECEDOR ADD CODIGO_EMPENHO NUMBER(10);
