-- KORDA_FIS: what the trip documents of a CT-e read: its emission form,
-- taker's role, receiver, subcontracted carrier and replaced CT-e, and the
-- trips run by a subcontractor.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIS.CTE ADD FORMA_EMISSAO NUMBER(1) DEFAULT 1;
ALTER TABLE KORDA_FIS.CTE ADD TOMADOR_PAPEL NUMBER(1);
ALTER TABLE KORDA_FIS.CTE ADD RECEBEDOR_ID_ENTIDADE NUMBER(10);
ALTER TABLE KORDA_FIS.CTE ADD SUBCONTRATADO_ID_ENTIDADE NUMBER(10);
ALTER TABLE KORDA_FIS.CTE ADD ID_CTE_SUBSTITUIDO NUMBER(10);
ALTER TABLE KORDA_FIS.CTE_VIAGEM ADD SUBCONTRATACAO NUMBER(1) DEFAULT 0;
