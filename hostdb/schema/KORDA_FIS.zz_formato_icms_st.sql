-- The formats of ICMS ST withheld earlier in the chain, as the item
-- screens list them.
CREATE VIEW KORDA_FIS.VW_FORMATO_ICMS_ST_RETIDO AS
SELECT 1 CODIGO, 'ICMS Retido por ST' DESCRICAO FROM DUAL
UNION ALL
SELECT 2 CODIGO, 'ICMS/ST Apurado no Momento da Entrada no Estabelecimento' DESCRICAO FROM DUAL;
