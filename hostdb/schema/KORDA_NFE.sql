-- KORDA_NFE: the company's own electronic invoices and the recipient-manifest history.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_NFE.NOTA_FISCAL (
  ID_NOTA_FISCAL   NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA   NUMBER(5),
  EMITENTE         NUMBER(1),
  SITUACAO         VARCHAR2(2),
  FORMA_EMISSAO    NUMBER(1),
  USUARIO_CRIACAO  VARCHAR2(30),
  DATA_CRIACAO     DATE
);

-- Events of the recipient manifest per access key ('CO'/'1' confirmation, ...).
CREATE TABLE KORDA_NFE.HISTORICO_MANIFESTO (
  ID_HISTORICO_MANIFESTO  NUMBER(10) NOT NULL PRIMARY KEY,
  CHAVE_ACESSO            VARCHAR2(44) NOT NULL,
  EVENTO                  VARCHAR2(2),
  DATA_EVENTO             DATE
);
CREATE INDEX KORDA_NFE.IX_HISTORICO_MANIFESTO_CHAVE ON KORDA_NFE.HISTORICO_MANIFESTO (CHAVE_ACESSO);
