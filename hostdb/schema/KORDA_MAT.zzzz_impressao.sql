-- The customers' print layouts: the mark of an invoice printed for internal use.
ALTER TABLE KORDA_MAT.NOTA_ENTRADA ADD USO_INTERNO CHAR(1);
