-- KORDA_FIN, for the invoice header's parties and commission closings.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIN.CLIENTE ADD NOME_FANTAZIA VARCHAR2(60);

-- Postal codes and their city (KORDA_FIN.CIDADE.ID_CIDADE).
CREATE TABLE KORDA_FIN.CEP (
  CEP            VARCHAR2(8) NOT NULL PRIMARY KEY,
  LOGRADOURO     VARCHAR2(100),
  CODIGO_CIDADE  NUMBER(10)
);

-- Sales representatives, each an entity.
CREATE TABLE KORDA_FIN.REPRESENTANTE (
  CODIGO_REPRESENTANTE  NUMBER(10) NOT NULL PRIMARY KEY,
  NOME_FANTASIA         VARCHAR2(60),
  ID_ENTIDADE           NUMBER(10)
);

-- Commission closings of a representative.
CREATE TABLE KORDA_FIN.CONTA_CORRENTE_AGENTE (
  ID_CONTA_CORRENTE_AGENTE       NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_REPRESENTANTE           NUMBER(10),
  VALOR                          NUMBER(15,2),
  DATA_CRIACAO                   DATE,
  ID_HISTORICO_CALCULO_COMISSAO  NUMBER(10)
);

-- Commission kinds; GERAR_TITULO 1 when a closing generates a payable.
CREATE TABLE KORDA_FIN.ESPECIE_COMISSAO (
  ID_ESPECIE_COMISSAO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO            VARCHAR2(60),
  GERAR_TITULO         NUMBER(1) DEFAULT 0
);
