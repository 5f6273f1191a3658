-- From this entry date on the invoice's closing, not the save of a mapped
-- supplier XML, updates the balances of the linked purchase orders.
ALTER TABLE KORDA.CONFIG_KORDA ADD INICIO_BAIXA_OC_FECHAMENTO DATE;
