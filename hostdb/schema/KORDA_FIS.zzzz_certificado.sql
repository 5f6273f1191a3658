-- The sanitary-certificate and transit-guide dialog: the origin establishment.
ALTER TABLE KORDA_FIS.EMPRESA ADD ESTABELECIMENTO_ORIGEM VARCHAR2(100);
