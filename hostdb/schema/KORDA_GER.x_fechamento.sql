-- KORDA_GER: general registers (approval hierarchies).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_GER.TIPO_ALCADA (
  ID_TIPO_ALCADA  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO       VARCHAR2(100)
);

-- Approval levels of a kind of approval.
CREATE TABLE KORDA_GER.ALCADA (
  ID_ALCADA       NUMBER(10) NOT NULL PRIMARY KEY,
  ID_TIPO_ALCADA  NUMBER(10) NOT NULL
);

-- Staff on a level: TIPO 'V' endorses, 'A' approves.
CREATE TABLE KORDA_GER.ALCADA_HIERARQUIA (
  ID_ALCADA_HIERARQUIA  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_ALCADA             NUMBER(10) NOT NULL,
  CODIGO_FUNCIONARIO    NUMBER(10) NOT NULL,
  TIPO                  VARCHAR2(1)
);
