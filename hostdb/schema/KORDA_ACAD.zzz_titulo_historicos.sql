-- KORDA_ACAD: the people enrolled, named by the enrolment lookup.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_ACAD.PESSOA (
  ID_PESSOA  NUMBER(10) NOT NULL PRIMARY KEY,
  NOME       VARCHAR2(100)
);
