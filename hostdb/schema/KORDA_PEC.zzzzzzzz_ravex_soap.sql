-- A load manifest's weighing: its gross weight goes with the Ravex SOAP trip.
CREATE TABLE KORDA_PEC.PESAGEM (
  ID_PESAGEM  NUMBER(10) NOT NULL PRIMARY KEY,
  PESO_BRUTO  NUMBER(15,3)
);
