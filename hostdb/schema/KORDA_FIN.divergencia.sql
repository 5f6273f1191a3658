-- KORDA_FIN: collection kinds of sales orders (TIPO 'CT' card) and the
-- client's head-office tax number, read by the return occurrence reports.
CREATE TABLE KORDA_FIN.ESPECIE_COBRANCA (
  ID_ESPECIE_COBRANCA  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO            VARCHAR2(100),
  TIPO                 VARCHAR2(2)
);

ALTER TABLE KORDA_FIN.CLIENTE ADD CGC_MATRIZ VARCHAR2(18);
