-- KORDA_MAT, for the invoice header's parties and the transport tab.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_MAT.FORNECEDOR ADD NOME_FANTASIA VARCHAR2(60);

-- The freight type and transport modality a category gives its invoices.
ALTER TABLE KORDA_MAT.CATEGORIA_NOTA_ENTRADA ADD TIPO_FRETE VARCHAR2(1);
ALTER TABLE KORDA_MAT.CATEGORIA_NOTA_ENTRADA ADD ID_MODALIDADE_TRANSPORTE NUMBER(10);
