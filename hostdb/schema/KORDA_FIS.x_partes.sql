-- KORDA_FIS, for the invoice header's references and the transport tab.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- The NF-e freight modalities (modFrete): 0 to 4 and 9 since layout 3.10, more later.
CREATE TABLE KORDA_FIS.MODALIDADE_FRETE_NFE (
  CODIGO_MODALIDADE_FRETE  NUMBER(2) NOT NULL PRIMARY KEY,
  DESCRICAO                VARCHAR2(200)
);

-- Accounting accounts per company; CONTA_PAI names the parent account.
CREATE TABLE KORDA_FIS.CONTA_CONTABIL (
  CODIGO_CONTA_CONTABIL  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA         NUMBER(5),
  CONTA                  NUMBER(15),
  CONTA_PAI              NUMBER(15),
  DESCRICAO              VARCHAR2(100),
  POSSUI_CENTRO_CUSTO    NUMBER(1) DEFAULT 0
);

-- Branches: CODIGO_EMPRESA_FILIAL is a branch of CODIGO_EMPRESA.
CREATE TABLE KORDA_FIS.FILIAL (
  CODIGO_EMPRESA         NUMBER(5) NOT NULL,
  CODIGO_EMPRESA_FILIAL  NUMBER(5) NOT NULL,
  PRIMARY KEY (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL)
);

-- Cost objects an account may be booked to.
CREATE TABLE KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (
  CODIGO_CONTA_CONTABIL  NUMBER(10) NOT NULL,
  CODIGO_OBJETO_CUSTO    NUMBER(10) NOT NULL,
  PRIMARY KEY (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)
);
