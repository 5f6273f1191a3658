-- KORDA_FIS: fiscal registers (tax situations, fiscal classifications, fuel rates).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- ICMS tax situations (three-digit codes such as '002').
CREATE TABLE KORDA_FIS.SITUACAO_TRIBUTARIA (
  CODIGO_SITUACAO_TRIBUTARIA  VARCHAR2(3) NOT NULL PRIMARY KEY,
  DESCRICAO                   VARCHAR2(200),
  TRIBUTACAO_MONOFASICA       NUMBER(1),
  DIFERIMENTO                 NUMBER(1)
);

-- Fiscal classifications (NCM) with the taxable unit of the electronic invoice.
CREATE TABLE KORDA_FIS.CLASSIFICACAO_FISCAL (
  ID_CLASSIFICACAO_FISCAL  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_NCM               VARCHAR2(10),
  UNIDADE_TRIBUTAVEL       VARCHAR2(6)
);

-- Ad-rem ICMS rates of monophasic fuel taxation per ANP product, by validity.
CREATE TABLE KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (
  ID_COMBUSTIVEL_TRIB_MONOFASIC  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_PRODUTO_ANP             VARCHAR2(9) NOT NULL,
  DATA_INICIO_VIGENCIA           DATE,
  DATA_FIM_VIGENCIA              DATE,
  ADREM_ICMS                     NUMBER(15,4),
  INDICE_MISTURA                 NUMBER(7,4)
);
CREATE INDEX KORDA_FIS.IX_COMB_TRIB_MONOF_ANP ON KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (CODIGO_PRODUTO_ANP);

-- Inconsistencies of the online accounting posting, listed after a failed posting.
CREATE TABLE KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
);
