-- KORDA_PCP: the peripherals of a workstation (scale and barcode reader ports).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_PCP.PARAMETRO_BALANCA (
  CODIGO_EMPRESA          NUMBER(10) NOT NULL,
  ESTACAO                 VARCHAR2(60) NOT NULL,
  PORTA_LEITOR            VARCHAR2(100),
  BITS_SEGUNDOS_LEITOR    NUMBER(10),
  BITS_DADOS_LEITOR       NUMBER(2),
  BITS_PARADA_LEITOR      NUMBER(3,1),
  PARIDADE_LEITOR         VARCHAR2(20),
  CONTROLE_FLUXO_LEITOR   VARCHAR2(20)
);
