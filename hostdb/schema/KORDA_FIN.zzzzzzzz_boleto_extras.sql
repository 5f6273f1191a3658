-- KORDA_FIN, for what the boleto form carries besides its run: the bank's
-- receipt template of the CobreBemX component, the stored homologation
-- fingerprint with its divergences and history, and the agency's name the
-- divergence report prints.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIN.BANCO ADD HTML_BOLETO_COBREBEMX CLOB;

ALTER TABLE KORDA_FIN.AGENCIA ADD NOME VARCHAR2(60);

-- The stored fingerprint: when, by whom and in which version.
ALTER TABLE KORDA_FIN.HOMOLOGACAO_BOLETO ADD ID_HOMOLOGACAO_BOLETO NUMBER(10);
ALTER TABLE KORDA_FIN.HOMOLOGACAO_BOLETO ADD DATA_CHAVE_BOLETO DATE;
ALTER TABLE KORDA_FIN.HOMOLOGACAO_BOLETO ADD USUARIO_CHAVE_BOLETO VARCHAR2(30);
ALTER TABLE KORDA_FIN.HOMOLOGACAO_BOLETO ADD VERSAO_CHAVE_BOLETO NUMBER(5);

-- The parts of a homologated fingerprint that changed, as the last check
-- of each account and collection kind found them.
CREATE TABLE KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (
  SEQUENCIAL_CONTA_CORRENTE  NUMBER(10),
  ID_ESPECIE_COBRANCA        NUMBER(10),
  SEQUENCIAL_TITULO_RECEBER  NUMBER(10),
  CAMPO_ALTERADO             VARCHAR2(100),
  VALOR_ANTIGO               VARCHAR2(4000),
  VALOR_NOVO                 VARCHAR2(4000)
);

-- One row per stored fingerprint.
CREATE TABLE KORDA_FIN.HISTORICO_HOMOLOGACAO (
  ID_HISTORICO_HOMOLOGACAO   NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_CONTA_CORRENTE  NUMBER(10),
  ID_ESPECIE_COBRANCA        NUMBER(10),
  TIPO                       VARCHAR2(1),
  SEQUENCIAL_TITULO_RECEBER  NUMBER(10),
  USUARIO                    VARCHAR2(30),
  DATA                       DATE
);
CREATE SEQUENCE KORDA_FIN.SQ_HISTORICO_HOMOLOGACAO;
