-- 1: the material lookup of an invoice item offers the supplier's own codes
-- and only the materials of that supplier (or of none).
ALTER TABLE KORDA.CONFIG_KORDA ADD UTILIZA_MATERIAL_FORNECEDOR NUMBER(1);
