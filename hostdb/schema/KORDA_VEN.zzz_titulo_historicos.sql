-- KORDA_VEN: trip advances, paid as advance titles of their own.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_VEN.ADIANTAMENTO_VIAGEM (
  ID_ADIANTAMENTO_VIAGEM   NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_TITULO_PAGAR  NUMBER(10)
);
