-- KORDA_VEN, for the NF-e TX2 text of the web-API e-document manager.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The recipient's municipality code and state-registration indicator (1, 2, 9).
ALTER TABLE KORDA_VEN.ENTIDADE ADD CODIGO_MUNICIPIO NUMBER(7);
ALTER TABLE KORDA_VEN.ENTIDADE ADD IDENTIFICACAO_IE_DESTINATARIO NUMBER(1);

-- Whether the company's emitter is a natural person ('F') and whether the
-- transport fields are left out of operations outside its municipality.
ALTER TABLE KORDA_VEN.PARAMETROS ADD TIPO_PESSOA VARCHAR2(1);
ALTER TABLE KORDA_VEN.PARAMETROS ADD NAO_ENVIAR_TRANSP_OP_INTERMUN NUMBER(1);
