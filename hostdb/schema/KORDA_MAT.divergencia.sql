-- KORDA_MAT: invoice divergences, the purchase-divergence console, the
-- write-off rights and the approval workflow.

-- The situation an invoice had before it was handed over for analysis ('O').
ALTER TABLE KORDA_MAT.NOTA_ENTRADA ADD SITUACAO_ANTERIOR VARCHAR2(1);

-- 0: divergences are written off with a justification; otherwise by approval workflow.
ALTER TABLE KORDA_MAT.NOTA_ENTRADA_PARAMETROS ADD FORMA_BAIXAR_DIVERGENCIA NUMBER(1);

-- What the validation compares: the quantity and unit price of an invoice item (its
-- material is the editor's column), and the material, quantity and unit price
-- of a purchase-order delivery on the invoice.
ALTER TABLE KORDA_MAT.ITEM_ENTRADA ADD VALOR_UNITARIO_ITEM NUMBER(15,6);
ALTER TABLE KORDA_MAT.ORDEM_COMPRA_ENTREGUE ADD CODIGO_MATERIAL NUMBER(10);
ALTER TABLE KORDA_MAT.ORDEM_COMPRA_ENTREGUE ADD VALOR_UNITARIO NUMBER(15,6);

-- The company's outgoing invoice of a sales order (return occurrence reports find theirs here).
ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD CODIGO_CLIENTE NUMBER(10);

-- One row per finding of KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA; written only by it.
-- TIPO: 'O' mandatory, 'A' warning. TIPO_DIVERGENCIA: 'OC' purchase order,
-- 'RF' physical reception. SITUACAO: 'R' resolved, anything else open ('P').
CREATE TABLE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA (
  ID_NOTA_ENTRADA_DIVERGENCIA  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_NOTA_ENTRADA      NUMBER(10) NOT NULL,
  DESCRICAO                    VARCHAR2(500),
  VALOR_A                      NUMBER(15,4),
  VALOR_B                      NUMBER(15,4),
  TIPO                         VARCHAR2(1) NOT NULL,
  TIPO_DIVERGENCIA             VARCHAR2(2),
  SITUACAO                     VARCHAR2(1) DEFAULT 'P'
);
CREATE INDEX KORDA_MAT.IX_NOTA_ENTRADA_DIVERG_NOTA ON KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA (SEQUENCIAL_NOTA_ENTRADA);
CREATE SEQUENCE KORDA_MAT.SQ_NOTA_ENTRADA_DIVERGENCIA START WITH 1 INCREMENT BY 1 NOCACHE;

-- Kinds of occurrence of the purchase-divergence console.
CREATE TABLE KORDA_MAT.OCORRENCIAS_COMPRAS (
  ID_OCORRENCIAS_COMPRAS   NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                VARCHAR2(200),
  NECESSITA_JUSTIFICATIVA  NUMBER(1),
  NECESSITA_APROVACAO      NUMBER(1),
  OPERACAO                 VARCHAR2(1)
);

-- Console occurrences (SITUACAO 'P' pending, 'A' awaiting approval, 'R' resolved).
CREATE TABLE KORDA_MAT.NOTA_ENTRADA_OCORRENCIA (
  ID_NOTA_ENTRADA_OCORRENCIA  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_NOTA_ENTRADA     NUMBER(10) NOT NULL,
  DATA                        DATE,
  SITUACAO                    VARCHAR2(1) DEFAULT 'P'
);

-- One line per divergence taken into an occurrence. SITUACAO: 'P' pending,
-- 'N' awaiting approval, 'A' approved, 'R' rejected. TIPO_DIVERGENCIA: 'NO'
-- invoice against purchase order, 'NF' invoice against physical goods.
CREATE TABLE KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM (
  ID_NOTA_ENTRADA_OCORR_ITEM   NUMBER(10) NOT NULL PRIMARY KEY,
  ID_NOTA_ENTRADA_OCORRENCIA   NUMBER(10) NOT NULL,
  ID_NOTA_ENTRADA_DIVERGENCIA  NUMBER(10) NOT NULL,
  ID_OCORRENCIAS_COMPRAS       NUMBER(10),
  TIPO_DIVERGENCIA             VARCHAR2(2),
  SITUACAO                     VARCHAR2(1) DEFAULT 'P',
  JUSTIFICATIVA                VARCHAR2(2000)
);
CREATE INDEX KORDA_MAT.IX_OCORR_ITEM_DIVERGENCIA ON KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_DIVERGENCIA);

-- Materials parameters per company: whether writing divergences off needs a
-- confirmed login of an allowed user, and the reception weight tolerance (%).
ALTER TABLE KORDA_MAT.PARAMETRO_MATERIAIS ADD PERMITE_BAIXAR_DIVERGENCIA_NE NUMBER(1) DEFAULT 0;
ALTER TABLE KORDA_MAT.PARAMETRO_MATERIAIS ADD TOLERANCIA_RECEPCAO NUMBER(7,2) DEFAULT 0;

-- Users allowed to write divergences off, per company.
CREATE TABLE KORDA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP (
  CODIGO_EMPRESA  NUMBER(5) NOT NULL,
  USUARIO         VARCHAR2(30) NOT NULL,
  PRIMARY KEY (CODIGO_EMPRESA, USUARIO)
);

-- Approval requests of a workflow write-off. SITUACAO: 'P' pending (written
-- by the editor), 'V' endorsed, 'A' approved, 'R' rejected (by the approvers).
CREATE TABLE KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (
  ID_APROVACAO_DIVERG_WORKFLOW  NUMBER(10) NOT NULL PRIMARY KEY,
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(10) NOT NULL,
  DATA                          DATE,
  USUARIO                       VARCHAR2(30),
  SITUACAO                      VARCHAR2(1) DEFAULT 'P',
  JUSTIFICATIVA                 VARCHAR2(2000)
);
CREATE INDEX KORDA_MAT.IX_APROVACAO_DIVERG_NOTA ON KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (SEQUENCIAL_NOTA_ENTRADA);
CREATE SEQUENCE KORDA_MAT.SQ_APROVACAO_DIVERG_WORKFLOW START WITH 1 INCREMENT BY 1 NOCACHE;
