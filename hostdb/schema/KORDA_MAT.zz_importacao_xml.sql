-- The intake list finds the issuer's supplier by tax number.
CREATE INDEX KORDA_MAT.IX_FORNECEDOR_CGC ON KORDA_MAT.FORNECEDOR (CGC);
