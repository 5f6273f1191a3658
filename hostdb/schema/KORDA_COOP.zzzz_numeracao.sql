-- The rural property whose address the numbering print layouts show for the
-- producer: its town, state and producer registration.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_COOP.PROPRIEDADE_RURAL ADD CIDADE VARCHAR2(60);
ALTER TABLE KORDA_COOP.PROPRIEDADE_RURAL ADD UF VARCHAR2(2);
ALTER TABLE KORDA_COOP.PROPRIEDADE_RURAL ADD INSCRICAO_PRODUTOR VARCHAR2(20);
