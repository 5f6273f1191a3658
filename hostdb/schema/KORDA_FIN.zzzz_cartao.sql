-- KORDA_FIN: the charge species that sends its orders to the card checkout.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- TIPO_INTEGRACAO_API 1: the orders of this species are paid through the
-- card checkout API ID_INTEGRACAO_API.
ALTER TABLE KORDA_FIN.ESPECIE_COBRANCA ADD TIPO_INTEGRACAO_API NUMBER(2);
ALTER TABLE KORDA_FIN.ESPECIE_COBRANCA ADD ID_INTEGRACAO_API NUMBER(10);
