-- KORDA_FIN, for the steps after invoicing: the customers whose credit is
-- analysed by the Supplier Pay financing service, and the accounts whose
-- boletos are issued through the boleto REST service.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- FORMA_ANALISE_CREDITO 2: the customer's credit is analysed by Supplier Pay.
ALTER TABLE KORDA_FIN.CLIENTE ADD FORMA_ANALISE_CREDITO NUMBER(2);

-- The kinds of credit analysis. SUPPLIER_ENVIO_NFE_FSDA 1: an NF-e issued in
-- FS-DA contingency is reported to Supplier Pay while still processing.
CREATE TABLE KORDA_FIN.TIPO_ANALISE_CREDITO (
  FORMA_ANALISE_CREDITO      NUMBER(2) NOT NULL PRIMARY KEY,
  DESCRICAO                  VARCHAR2(60),
  SUPPLIER_ENVIO_NFE_FSDA    NUMBER(1)
);

-- The account's id at the boleto REST service: its boletos go there.
ALTER TABLE KORDA_FIN.CONTA_CORRENTE ADD ID_CONTA_PLUGBOLETO VARCHAR2(60);
