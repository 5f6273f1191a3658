-- KORDA_NFE, for the conference print of the NF-e web application's
-- documents: the document's duplicates. The three views the print reads
-- (document header, items, duplicates) are those the TX2 text reads too
-- (KORDA_NFE.zzz_tx2.sql).
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.


CREATE TABLE KORDA_NFE.DUPLICATA_NOTA_FISCAL (
  ID_NOTA_FISCAL  NUMBER(10) NOT NULL,
  NDUP            VARCHAR2(60) NOT NULL,
  DVENC           VARCHAR2(10),
  VDUP            NUMBER(15,2)
);
