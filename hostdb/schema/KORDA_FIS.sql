-- KORDA_FIS: fiscal registers.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Inconsistencies of the online accounting posting, listed after a failed posting.
CREATE TABLE KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(5),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
);
