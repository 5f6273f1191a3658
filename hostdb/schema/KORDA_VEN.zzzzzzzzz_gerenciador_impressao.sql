-- The e-document manager's printing: whether the company prints cancelled
-- documents with a stripe and fetches its DANFEs as PDF files, the
-- taxable unit an NF-e item is printed in, and the item's share of the
-- poverty-fund ICMS that the conference DANFE leaves out of the ICMS.
ALTER TABLE KORDA_VEN.PARAMETROS ADD NFE_TARJA_CANCELADA NUMBER(1);
ALTER TABLE KORDA_VEN.PARAMETROS ADD IMPRIME_DOCUMENTO_PDF NUMBER(1);
ALTER TABLE KORDA_NFE.ITEM_NOTA ADD UNIDADE_TRIBUTAVEL VARCHAR2(6);
ALTER TABLE KORDA_NFE.ITEM_NOTA ADD VALOR_FCP NUMBER(15,2);
ALTER TABLE KORDA_NFE.ITEM_NOTA ADD ALIQUOTA_FCP NUMBER(7,4);
-- The name a received document's stored XML is saved under.
ALTER TABLE KORDA_FIS.MDE_XMLNFE ADD ARQUIVO_ZIP_NOME VARCHAR2(100);
-- The load list's departure time and the decimals of NF-e quantities.
ALTER TABLE KORDA_NFE.PARAMETROS ADD CASA_DECIMAL_QUANTIDADE_NFE NUMBER(1);
-- The delivery receipts: whether the company prints the receipt stub and
-- the slaughter traceability of the orders, and the entry batch an order
-- item's batch comes from.
ALTER TABLE KORDA_VEN.PARAMETROS ADD IMPRIME_RECIBO_PGTO_ENTREGA NUMBER(1);
ALTER TABLE KORDA_VEN.PARAMETROS ADD IMP_RASTREAB_COMPROV_ENTREGA NUMBER(1);
ALTER TABLE KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE ADD ID_LOTE_ENTRADA NUMBER(10);
ALTER TABLE KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE ADD QUANTIDADE NUMBER(15,4);
