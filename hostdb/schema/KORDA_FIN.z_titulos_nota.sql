-- The payable titles as the incoming-invoice editor lists them: the title
-- with the symbol of its currency.
CREATE VIEW KORDA_FIN.V_TITULO_PAGAR AS
  SELECT T.*, I.CIFRA
    FROM KORDA_FIN.TITULO_PAGAR T
    LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE;

-- The description of a contract kind, shown by the contract lookup.
ALTER TABLE KORDA_FIN.TIPO_CONTRATO ADD DESCRICAO VARCHAR2(100);
