-- KORDA_FRO: the vehicle as the trip-monitoring providers know it.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- TIPO_RODADO: the body code ("00" trailer, "01" truck, ...);
-- ID_INTEGRACAO_TRAFEGUS: the Trafegus code of the vehicle.
ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD DESCRICAO VARCHAR2(200);
ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD TIPO_RODADO VARCHAR2(2);
ALTER TABLE KORDA_FRO.EQUIPAMENTO ADD ID_INTEGRACAO_TRAFEGUS VARCHAR2(20);
