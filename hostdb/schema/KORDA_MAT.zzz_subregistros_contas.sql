-- KORDA_MAT: what an item's cost rows look up beyond their tables: the
-- material group that allows every consumption account and the work order a
-- purchase request was raised for.
-- Oracle DDL; statements end with ';' at the end of a line.

ALTER TABLE KORDA_MAT.GRUPO ADD PERMITE_TODAS_CONTAS_CONSUMO NUMBER(1) DEFAULT 0;
ALTER TABLE KORDA_MAT.SOLICITACAO_COMPRA ADD SEQUENCIAL_ORDEM_SERVICO NUMBER(10);
