-- KORDA_FIN: finance registers (clients, currency indexes, postal codes and cities).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Clients (partners of return invoices), each an entity of KORDA_VEN.ENTIDADE.
CREATE TABLE KORDA_FIN.CLIENTE (
  CODIGO_CLIENTE         NUMBER(10) NOT NULL PRIMARY KEY,
  NOME                   VARCHAR2(200),
  RAZAO_SOCIAL           VARCHAR2(200),
  CGC                    VARCHAR2(18),
  UF                     VARCHAR2(2),
  ID_ENTIDADE            NUMBER(10),
  ORGAO_PUBLICO          NUMBER(1),
  SUFRAMA                VARCHAR2(20),
  DATA_VALIDADE_SUFRAMA  DATE
);

-- Currency indexes (1 the national currency).
CREATE TABLE KORDA_FIN.INDICE (
  CODIGO_INDICE  NUMBER(5) NOT NULL PRIMARY KEY,
  DESCRICAO      VARCHAR2(60)
);

CREATE TABLE KORDA_FIN.CIDADE (
  ID_CIDADE  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR2(100),
  UF         VARCHAR2(2)
);
