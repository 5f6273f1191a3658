-- The customers' print layouts: the kind and series a company numbers its
-- incoming invoices in, and whether the entry mark is printed.
ALTER TABLE KORDA_VEN.PARAMETROS ADD ESPECIE VARCHAR2(5);
ALTER TABLE KORDA_VEN.PARAMETROS ADD SERIE VARCHAR2(3);
ALTER TABLE KORDA_VEN.PARAMETROS ADD IMPRIME_TIPO_NOTA NUMBER(1);
