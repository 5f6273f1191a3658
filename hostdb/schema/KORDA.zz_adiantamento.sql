-- Whether the add action of an invoice's payables stores the title before
-- its form opens (1).
ALTER TABLE KORDA.CONFIG_KORDA ADD INSERE_TITULO_AUTOMATICO_NF NUMBER(1);
