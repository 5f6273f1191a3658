-- KORDA_VEN, for the NF-e TX2 text of the web-API e-document manager.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The recipient's municipality code and state-registration indicator (1, 2, 9).
ALTER TABLE KORDA_VEN.ENTIDADE ADD CODIGO_MUNICIPIO NUMBER(7);
ALTER TABLE KORDA_VEN.ENTIDADE ADD IDENTIFICACAO_IE_DESTINATARIO NUMBER(1);

-- Whether the company's emitter is a natural person ('F') and whether the
-- transport fields are left out of operations outside its municipality.
ALTER TABLE KORDA_VEN.PARAMETROS ADD TIPO_PESSOA VARCHAR2(1);
ALTER TABLE KORDA_VEN.PARAMETROS ADD NAO_ENVIAR_TRANSP_OP_INTERMUN NUMBER(1);

-- The taxpayer observation a sales order hands to its NF-e.
ALTER TABLE KORDA_VEN.PEDIDO ADD OBS_CONT VARCHAR2(60);

-- The origin of a fuel product by producing state (INDICADOR_EXPORTACAO 0
-- national, 1 imported).
CREATE TABLE KORDA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (
  ID_PRODUTO_ORIGEM_COMBUSTIVEL  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_PRODUTO             NUMBER(10) NOT NULL,
  INDICADOR_EXPORTACAO           NUMBER(1),
  UF_ORIGEM_PRODUTOR             VARCHAR2(2),
  PERCENTUAL_ORIGEM_UF           NUMBER(9,4)
);

-- The trailers of a load manifest's vehicle.
ALTER TABLE KORDA_VEN.ROMANEIO ADD PLACA_CARRETA VARCHAR2(10);
ALTER TABLE KORDA_VEN.ROMANEIO ADD PLACA_CARRETA2 VARCHAR2(10);
