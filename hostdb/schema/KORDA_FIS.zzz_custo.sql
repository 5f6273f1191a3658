-- Chart-of-accounts columns the financial distribution reads.
-- Oracle DDL; statements end with ';' at the end of a line.
ALTER TABLE KORDA_FIS.CONTA_CONTABIL ADD ATIVA NUMBER(1) DEFAULT 1;
ALTER TABLE KORDA_FIS.CONTA_CONTABIL ADD CLASSIFICACAO VARCHAR2(30);
