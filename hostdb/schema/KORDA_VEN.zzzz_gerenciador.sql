-- KORDA_VEN additions of the e-document manager: the company's integrations
-- after invoicing and the sales order of a returned item.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PARAMETROS ADD UTILIZA_MONITORAMENTO_VIAGEM NUMBER(1);
ALTER TABLE KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM ADD SEQUENCIAL_PEDIDO NUMBER(10);
-- The intermediary of the sale that an order category's NF-e names.
ALTER TABLE KORDA_VEN.CATEGORIA_PEDIDO ADD CNPJ_INTERMEDIADOR VARCHAR2(14);
ALTER TABLE KORDA_VEN.CATEGORIA_PEDIDO ADD IDENTIFICACAO_PERFIL VARCHAR2(60);
-- 0: the company may not issue in FS-DA contingency (null allows it).
ALTER TABLE KORDA_VEN.PARAMETROS ADD PERMITE_CONTIGENCIA_FSDA NUMBER(1);
