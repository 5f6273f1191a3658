-- KORDA_MAT additions of the NF-e and NFS-e number voiding.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Voided number ranges; INDICADOR_OPERACAO 0 incoming, 1 outgoing; XML the authority's
-- reply of an in-process voiding.
CREATE TABLE KORDA_MAT.INUTILIZACAO_NFE (
  ID_INUTILIZACAO_NFE  NUMBER(10) NOT NULL PRIMARY KEY,
  SERIE                NUMBER(3),
  NUMERO_INICIAL       NUMBER(9),
  NUMERO_FINAL         NUMBER(9),
  DATA_CRIACAO         DATE,
  USUARIO_CRIACAO      VARCHAR2(30),
  MOTIVO               VARCHAR2(4000),
  CODIGO_EMPRESA       NUMBER(5),
  NUMERO_PROTOCOLO     VARCHAR2(60),
  INDICADOR_OPERACAO   NUMBER(1),
  XML                  CLOB
);
CREATE SEQUENCE KORDA_MAT.SQ_INUTILIZACAO_NFE START WITH 1 INCREMENT BY 1 NOCACHE;
