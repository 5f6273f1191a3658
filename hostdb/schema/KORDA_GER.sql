-- KORDA_GER: general registers.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Workflow groups by base table (ID_TABELA_BASE 1: incoming invoices); ATIVO 1 in use.
CREATE TABLE KORDA_GER.GRUPO_WORKFLOW (
  ID_GRUPO_WORKFLOW  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_TABELA_BASE     NUMBER(10) NOT NULL,
  DESCRICAO          VARCHAR2(100),
  ATIVO              NUMBER(1)
);
