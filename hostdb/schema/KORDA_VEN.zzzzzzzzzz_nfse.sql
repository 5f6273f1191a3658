-- KORDA_VEN (run last: it alters tables of several schemas), for the company's own service invoices (NFS-e): the service
-- rows' withholding rates and ISS, the outgoing invoice's municipal activity,
-- the taker's municipal registration.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- A service row belongs to one item of the NF-e; its withholding rates in percent.
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD ID_ITEM_NOTA NUMBER(10);
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD CSLL NUMBER(7,4);
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD IRRF NUMBER(7,4);
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD INSS NUMBER(7,4);
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD ALIQUOTA_ISSQN_NFE NUMBER(7,4);
ALTER TABLE KORDA_MAT.ITEM_NOTA_SERVICO ADD VALOR_ISSQN_NFE NUMBER(15,2);
CREATE INDEX KORDA_MAT.IX_ITEM_NOTA_SERVICO_ITEM ON KORDA_MAT.ITEM_NOTA_SERVICO (ID_ITEM_NOTA);

-- The municipal service code of an outgoing service invoice.
ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD CODIGO_ATIVIDADE_SERVICO VARCHAR2(20);

-- The taker's municipal registration.
ALTER TABLE KORDA_VEN.ENTIDADE ADD INSCRICAO_MUNICIPAL VARCHAR2(20);
