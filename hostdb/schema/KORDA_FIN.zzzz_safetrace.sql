-- KORDA_FIN: customers enrolled in the traceability service, and city coordinates.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIN.CLIENTE ADD ATIVO_SAFE_TRACE NUMBER(1) DEFAULT 0;
ALTER TABLE KORDA_FIN.CIDADE ADD LATITUDE VARCHAR2(20);
ALTER TABLE KORDA_FIN.CIDADE ADD LONGITUDE VARCHAR2(20);
