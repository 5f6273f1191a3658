-- The invoice's financial (cost) distribution.
-- Oracle DDL; statements end with ';' at the end of a line.

-- 'M' rows typed on the invoice, 'A' rows generated from the items' own distribution.
ALTER TABLE KORDA_MAT.NOTA_ENTRADA_CUSTO ADD ORIGEM VARCHAR2(1);
CREATE SEQUENCE KORDA_MAT.SQ_NOTA_ENTRADA_CUSTO START WITH 1000 INCREMENT BY 1 NOCACHE;
CREATE INDEX KORDA_MAT.IX_NOTA_ENTRADA_CUSTO_NOTA ON KORDA_MAT.NOTA_ENTRADA_CUSTO (SEQUENCIAL_NOTA_ENTRADA);

-- (The stock expense account of a material group is in zz_depara_vinculos.)
