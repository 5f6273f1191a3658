-- The point-of-sale coupon an outgoing invoice issued as NFC-e stands for:
-- an NFC-e's cancellation marks it cancelled too.
ALTER TABLE KORDA_MAT.NOTA_SAIDA ADD ID_CUPOM NUMBER(12);
