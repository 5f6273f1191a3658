-- KORDA_FIN: finance registers (clients, boleto homologation).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Clients, with their state.
CREATE TABLE KORDA_FIN.CLIENTE (
  CODIGO_CLIENTE  NUMBER(10) NOT NULL PRIMARY KEY,
  NOME            VARCHAR2(200),
  UF              VARCHAR2(2)
);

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
