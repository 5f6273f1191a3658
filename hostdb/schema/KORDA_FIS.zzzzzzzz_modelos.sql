-- KORDA_FIS: what the trip documents of a CT-e read besides the columns its
-- emission adds (form, taker's role, receiver, replaced CT-e): the
-- subcontracted carrier, and the trips run by a subcontractor.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIS.CTE ADD SUBCONTRATADO_ID_ENTIDADE NUMBER(10);
ALTER TABLE KORDA_FIS.CTE_VIAGEM ADD SUBCONTRATACAO NUMBER(1) DEFAULT 0;
