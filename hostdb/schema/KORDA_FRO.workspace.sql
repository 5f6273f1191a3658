-- KORDA_FRO: fleet. The company's fleet parameters: the material group and
-- family that are fuel.
CREATE TABLE KORDA_FRO.PARAMETRO_EMPRESA (
  CODIGO_EMPRESA              NUMBER(5) NOT NULL PRIMARY KEY,
  CODIGO_GRUPO_COMBUSTIVEL    NUMBER(5),
  CODIGO_FAMILIA_COMBUSTIVEL  NUMBER(5)
);
