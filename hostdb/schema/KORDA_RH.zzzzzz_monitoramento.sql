-- KORDA_RH: the Trafegus code of a driver or delivery assistant.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.
ALTER TABLE KORDA_RH.FUNCIONARIO ADD ID_MOTORISTA_TRAFEGUS VARCHAR2(20);
