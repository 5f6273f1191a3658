-- KORDA_VEN additions of the number voiding: the NFS-e series and the carriers that issue CT-e.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.PARAMETROS ADD SERIE_NFSE NUMBER(3);
ALTER TABLE KORDA_VEN.TRANSPORTADORA ADD GERAR_CONHECIMENTO_TRANSPORTE NUMBER(1) DEFAULT 0;
