-- KORDA_PEC additions of the e-document manager's cattle purchase orders:
-- whether a settlement is closed and which kind of entry invoice each of
-- its invoices is.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

-- 'A' open, 'F' closed: only a closed settlement hands its invoices to the
-- manager before they reach the authority.
ALTER TABLE KORDA_PEC.ACERTO ADD SITUACAO VARCHAR2(1) DEFAULT 'A';
-- 'F' the settlement's entry invoice, 'P' its complement.
ALTER TABLE KORDA_PEC.ACERTO_NOTA_FISCAL ADD TIPO VARCHAR2(1) DEFAULT 'F';
