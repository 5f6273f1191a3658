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
