-- KORDA_ACAD: academic enrolments (read by the payable titles of origin C).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_ACAD.CURSO (
  ID_CURSO        NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA  NUMBER(5)
);
CREATE TABLE KORDA_ACAD.SERIE (
  ID_SERIE  NUMBER(10) NOT NULL PRIMARY KEY,
  ID_CURSO  NUMBER(10)
);
CREATE TABLE KORDA_ACAD.MATRICULA (
  ID_MATRICULA            NUMBER(10) NOT NULL PRIMARY KEY,
  ID_SERIE                NUMBER(10),
  ID_PESSOA_CONTRATANTE   NUMBER(10),
  ID_PESSOA_MATRICULADA   NUMBER(10),
  ANO                     NUMBER(4),
  SITUACAO                VARCHAR2(1)
);
