-- A downloaded document whose import the user chose to ignore (1).
ALTER TABLE KORDA_FIS.MDE_CONSULTARETORNO ADD IGNORAR_IMPORTACAO NUMBER(1);

-- The electricity invoice's connection kinds and voltage groups (NF-e model 06).
CREATE VIEW KORDA_FIS.V_TIPO_LIGACAO AS
  SELECT 1 CODIGO_TIPO_LIGACAO, 'Monofásico' DESCRICAO FROM DUAL
  UNION ALL SELECT 2, 'Bifásico' FROM DUAL
  UNION ALL SELECT 3, 'Trifásico' FROM DUAL;
CREATE VIEW KORDA_FIS.V_GRUPO_TENSAO AS
  SELECT 1 CODIGO_GRUPO_TENSAO, 'A1 - Alta Tensão (230kV ou mais)' DESCRICAO FROM DUAL
  UNION ALL SELECT 2, 'A2 - Alta Tensão (de 88 a 138kV)' FROM DUAL
  UNION ALL SELECT 3, 'A3 - Alta Tensão (69kV)' FROM DUAL
  UNION ALL SELECT 4, 'A3a - Alta Tensão (de 30kV a 44kV)' FROM DUAL
  UNION ALL SELECT 5, 'A4 - Alta Tensão (de 2,3kV a 25kV)' FROM DUAL
  UNION ALL SELECT 6, 'AS - Alta Tensão Subterrâneo' FROM DUAL
  UNION ALL SELECT 7, 'B1 - Residencial' FROM DUAL
  UNION ALL SELECT 8, 'B1 - Residencial Baixa Renda' FROM DUAL
  UNION ALL SELECT 9, 'B2 - Rural' FROM DUAL
  UNION ALL SELECT 10, 'B2 - Cooperativa de Eletrificação Rural' FROM DUAL
  UNION ALL SELECT 11, 'B2 - Serviço Público de Irrigação' FROM DUAL
  UNION ALL SELECT 12, 'B3 - Demais Classes' FROM DUAL
  UNION ALL SELECT 13, 'B4a - Iluminação Pública - rede de distribuição' FROM DUAL
  UNION ALL SELECT 14, 'B4b - Iluminação Pública - bulbo de lâmpada' FROM DUAL;
