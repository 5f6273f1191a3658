-- KORDA_FIN additions of the invoice closing: payable titles and their approval.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- Kinds of payable titles; NECESSITA_APROVACAO 1 routes them through an approval type.
CREATE TABLE KORDA_FIN.ESPECIE_TITULO (
  ID_ESPECIE_TITULO    NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO            VARCHAR2(100),
  NECESSITA_APROVACAO  NUMBER(1),
  ID_TIPO_ALCADA       NUMBER(10)
);

-- Financial parameters per company, valid from DATA_INICIO_VIGENCIA.
CREATE TABLE KORDA_FIN.PARAMETROS_FINANCEIRO (
  CODIGO_EMPRESA                 NUMBER(5) NOT NULL,
  DATA_INICIO_VIGENCIA           DATE,
  APROVA_TITULO_FECHAMENTO_NOTA  NUMBER(1) DEFAULT 0,
  PERMITE_APROVACAO_CRIADOR      NUMBER(1) DEFAULT 0
);
