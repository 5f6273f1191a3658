-- The company's e-mail address, printed on the NFS-e conference copy.
ALTER TABLE KORDA_FIS.EMPRESA ADD EMAIL VARCHAR2(200);
