-- KORDA_FIS: the stored XML keyed as the intake names it (its other columns,
-- the retrieval row's and both sequences are in zz_importacao_xml).
ALTER TABLE KORDA_FIS.MDE_XMLNFE RENAME COLUMN ID_MDE_XMLNFE TO ID_XMLNFE;
