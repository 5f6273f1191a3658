-- The closing of a shipment on behalf of a purchaser issues the shipment's
-- invoice, which references the purchaser's sale invoice; while it stands
-- the load list's invoicing cannot be taken back.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.
ALTER TABLE KORDA_VEN.NOTA_VENDA_ADQUIRENTE ADD NOTA_REMESSA_REFERENCIADA NUMBER(10);
