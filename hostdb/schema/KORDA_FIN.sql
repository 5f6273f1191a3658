-- KORDA_FIN: finance registers (clients, boleto homologation).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Homologation of boleto printing per collection kind and bank account, with the
-- fingerprint of the boleto parameters it was homologated with.
CREATE TABLE KORDA_FIN.HOMOLOGACAO_BOLETO (
  ID_ESPECIE_COBRANCA        NUMBER(10) NOT NULL,
  SEQUENCIAL_CONTA_CORRENTE  NUMBER(10) NOT NULL,
  VERSAO_PATCH               VARCHAR2(30),
  HOMOLOGADO                 NUMBER(1),
  CHAVE_BOLETO               VARCHAR2(4000),
  PRIMARY KEY (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE)
);

-- Due dates of payable titles released for a user below the minimum term
-- (read by the stand-in of PKG_TITULO_PAGAR.LiberacaoVencimentoPagar).
CREATE TABLE KORDA_FIN.LIBERACAO_VENCIMENTO_PAGAR (
  CODIGO_EMPRESA     NUMBER(5) NOT NULL,
  CODIGO_FORNECEDOR  NUMBER(10) NOT NULL,
  NUMERO_TITULO      VARCHAR2(30) NOT NULL,
  USUARIO_LIBERADO   VARCHAR2(30) NOT NULL,
  DATA_VENCIMENTO    DATE NOT NULL
);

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
