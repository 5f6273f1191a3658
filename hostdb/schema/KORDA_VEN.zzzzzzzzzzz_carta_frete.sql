-- KORDA_VEN: a carrier's wish to have the issuer header left off its freight
-- letters without CIOT.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PARAMETROS ADD SEQUENCIAL_TRANSPORTADORA NUMBER(10);
ALTER TABLE KORDA_VEN.PARAMETROS ADD RETIRAR_CABECALHO_CARTA_FRETE NUMBER(1) DEFAULT 0;
