-- KORDA_FIN, for the NF-e text: IBGE codes of the cities, the customers'
-- addresses and the receivable titles of an outgoing invoice.
-- Oracle DDL; statements end with ';' at the end of a line, blocks with a line holding '/'.

ALTER TABLE KORDA_FIN.CIDADE ADD CODIGO_IBGE NUMBER(7);

CREATE TABLE KORDA_FIN.TITULO_RECEBER (
  SEQUENCIAL_TITULO_RECEBER  NUMBER(10) NOT NULL PRIMARY KEY,
  NUMERO_TITULO              VARCHAR2(20),
  CODIGO_REPRESENTANTE       NUMBER(10),
  ID_ESPECIE_COBRANCA        NUMBER(10),
  CODIGO_INDICE              NUMBER(10),
  DATA_VENCIMENTO            DATE,
  DATA_VENCIMENTO_ORIGINAL   DATE,
  VALOR                      NUMBER(15,2),
  DESCONTO                   NUMBER(7,2)
);

-- Which invoice or sales order a title belongs to.
CREATE TABLE KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (
  SEQUENCIAL_TITULO_RECEBER  NUMBER(10) NOT NULL,
  SEQUENCIAL_NOTA_SAIDA      NUMBER(10),
  SEQUENCIAL_PEDIDO          NUMBER(10)
);

ALTER TABLE KORDA_FIN.ESPECIE_COBRANCA ADD IMPRESSAO_VENCIMENTO_FAT VARCHAR2(1);

-- A representative's commission type; titles of composition 'R' stay off the bill.
ALTER TABLE KORDA_FIN.REPRESENTANTE ADD ID_ESPECIE_COMISSAO NUMBER(10);
ALTER TABLE KORDA_FIN.ESPECIE_COMISSAO ADD COMPOSICAO VARCHAR2(1);

-- A customer's delivery places.
CREATE TABLE KORDA_FIN.LOCAL_ENTREGA (
  SEQUENCIAL_LOCAL_ENTREGA  NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_CLIENTE            NUMBER(10),
  ENDERECO                  VARCHAR2(100),
  NUMERO                    VARCHAR2(10),
  BAIRRO                    VARCHAR2(60),
  ID_CIDADE                 NUMBER(10)
);
