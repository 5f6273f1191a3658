-- KORDA_FIN: the lists of payment forms, purposes, service-type complements
-- and TED purposes of the banks whose payment-modality choosers read them
-- from the database. In the ERP's database these are views; here they stand
-- as tables holding their rows.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

CREATE TABLE KORDA_FIN.V_DESCRICAO_MODALIDADE_PAGTO (
  MODALIDADE_PAGAMENTO  VARCHAR2(3),
  DESCRICAO_MODALIDADE  VARCHAR2(100),
  CODIGO_BANCO          NUMBER(5),
  TIPO                  VARCHAR2(10),
  EVIAR_OBSERVACAO      NUMBER(1)
);

CREATE TABLE KORDA_FIN.V_FINALIDADE_DOC_PAGTO (
  FINALIDADE_DOC            VARCHAR2(5),
  DESCRICAO_FINALIDADE_DOC  VARCHAR2(100),
  CODIGO_BANCO              NUMBER(5)
);

CREATE TABLE KORDA_FIN.V_COMP_TIPO_SERVICO_PAGTO (
  COMP_TIPO_SERVICO            VARCHAR2(3),
  DESCRICAO_COMP_TIPO_SERVICO  VARCHAR2(100),
  CODIGO_BANCO                 NUMBER(5)
);

CREATE TABLE KORDA_FIN.V_FINALIDADE_TED_PAGTO (
  FINALIDADE_TED            VARCHAR2(5),
  DESCRICAO_FINALIDADE_TED  VARCHAR2(100),
  CODIGO_BANCO              NUMBER(5)
);
