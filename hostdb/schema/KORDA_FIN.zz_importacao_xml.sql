-- The intake list finds the issuer's client by tax number.
CREATE INDEX KORDA_FIN.IX_CLIENTE_CGC ON KORDA_FIN.CLIENTE (CGC);
