-- KORDA_FIN: the address and position of customers and delivery places the
-- trip-monitoring providers are sent.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.
-- The customer's district and postal code come with the print layouts'
-- columns (zzzz_impressao_esquema).
ALTER TABLE KORDA_FIN.CLIENTE ADD ID_CIDADE NUMBER(10);
ALTER TABLE KORDA_FIN.CLIENTE ADD LATITUDE VARCHAR2(20);
ALTER TABLE KORDA_FIN.CLIENTE ADD LONGITUDE VARCHAR2(20);
ALTER TABLE KORDA_FIN.LOCAL_ENTREGA ADD CEP VARCHAR2(9);
ALTER TABLE KORDA_FIN.LOCAL_ENTREGA ADD NOME_FANTASIA VARCHAR2(100);
ALTER TABLE KORDA_FIN.LOCAL_ENTREGA ADD LATITUDE VARCHAR2(20);
ALTER TABLE KORDA_FIN.LOCAL_ENTREGA ADD LONGITUDE VARCHAR2(20);
