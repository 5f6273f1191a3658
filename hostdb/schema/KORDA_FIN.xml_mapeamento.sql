-- A customer buying as end consumer (1): the issuer's framing as customer.
ALTER TABLE KORDA_FIN.CLIENTE ADD CONSUMIDOR_FINAL NUMBER(1);
