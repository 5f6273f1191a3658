-- KORDA_VEN: what a trip-risk request (SMP) at ApisulLog is built from: the
-- manifest's departure time, notes and transport operation kind, and each
-- kind's code at ApisulLog.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_VEN.ROMANEIO ADD HORARIO_SAIDA DATE;
ALTER TABLE KORDA_VEN.ROMANEIO ADD OBSERVACOES VARCHAR2(4000);
ALTER TABLE KORDA_VEN.ROMANEIO ADD ID_TIPO_OPERACAO_TRANSP NUMBER(10);

CREATE TABLE KORDA_VEN.TIPO_OPERACAO_TRANSP (
  ID_TIPO_OPERACAO_TRANSP      NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                    VARCHAR2(100),
  CODIGO_INTEGRACAO_APISULLOG  NUMBER(5)
);
