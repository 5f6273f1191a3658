/*
 * Builds the SQL texts for an invoice's related documents, and runs small statements with values
 * bound by name. A text function only returns a string; a caller passes it to Abre, Valor, Existe
 * or Executa, or sets it on a query of its own. Boolean flags add or drop conditions, and with
 * them parameters, so the values passed have to follow the flags. Repeated conditions live in
 * file-local fragments that expect fixed table aliases and a fixed place in the statement. The
 * rows written through Insere and Altera come back through Lista, so the three must agree on
 * column names and on Null references.
 */
#include "module/invoice_editor/U_Nota_Entrada_Documentos_SQL.h"

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace documentos_sql {

namespace {

// The first six branches of the list leave out the producer invoices typed
// by hand and the CT-e rows; a row without a type fails "TIPO <> 'C'" and so
// every branch.
const QString kSemDigitadaNemCTe = u"   AND D.NP_NUMERO_NOTA_FISCAL_PRODUTOR IS NULL\n"
                                   u"   AND D.TIPO <> 'C'\n"_s;

// The rows of this invoice that already relate the document in `coluna`.
QString JaRelacionados(const QString& coluna)
{
    // NVL is needed because callers use the list with NOT IN. A row that relates another kind of
    // document has Null in this column, and "7 NOT IN (5, NULL)" is unknown in SQL, which would
    // empty the search. With -1 in its place the list is (5, -1) and document 7 stays. An invoice
    // with no related rows gives an empty list, which excludes nothing.
    return u"(SELECT NVL(X."_s + coluna +
           u", -1) FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS X\n"
           u"                  WHERE X.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)"_s;
}

// A customer `c` that is the header supplier: the same entity, or the
// supplier's code for a customer without a supplier record.
QString ClienteEhFornecedor(const QString& c)
{
    // The outer parentheses hold the OR together, so the text can follow an AND. The code is
    // compared only when the customer's entity has no supplier record: customer 50 who is also
    // supplier 80 is not mistaken for supplier 50. A customer with a Null entity also falls to the
    // code test, because nothing equals Null in the NOT EXISTS.
    return u"(" + c +
           u".ID_ENTIDADE = (SELECT F3.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F3\n"
           u"                         WHERE F3.CODIGO_FORNECEDOR = :codigo_fornecedor)\n"
           u"        OR ("_s +
           c + u".CODIGO_CLIENTE = :codigo_fornecedor\n"_s +
           u"            AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.FORNECEDOR F4 WHERE F4.ID_ENTIDADE = "_s +
           c + u".ID_ENTIDADE)))"_s;
}

// A manifest carried by the header supplier's carrier, or holding an
// outgoing invoice whose customer is that supplier (by entity, or by code for
// a customer without a supplier record). `r` is the manifest's alias.
QString RomaneioDoFornecedorCondicao(const QString& r)
{
    // `r` is spliced in twice as an alias of the enclosing query, so it must not be T, F, S2, C2,
    // F3 or F4, which the subqueries use themselves. The text is one parenthesised condition and
    // needs :codigo_fornecedor bound.
    return u"(EXISTS (SELECT 1 FROM KORDA_VEN.TRANSPORTADORA T, KORDA_MAT.FORNECEDOR F\n"
           u"          WHERE T.SEQUENCIAL_TRANSPORTADORA = "_s +
           r +
           u".SEQUENCIAL_TRANSPORTADORA\n"
           u"            AND T.ID_ENTIDADE = F.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :codigo_fornecedor)\n"
           u"     OR EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_SAIDA S2, KORDA_FIN.CLIENTE C2\n"
           u"                 WHERE S2.SEQUENCIAL_ROMANEIO = "_s +
           r +
           u".SEQUENCIAL_ROMANEIO\n"
           u"                   AND C2.CODIGO_CLIENTE = S2.CODIGO_CLIENTE\n"_s
           u"                   AND "_s +
           ClienteEhFornecedor(u"C2"_s) + u"))"_s;
}

} // namespace

namespace {

// Binds by name and skips a name the text does not have, so one list of values can serve the
// variants of a text, such as :cgc, which is present only with a partner. A mismatch is not
// reported here: a parameter left without a value keeps whatever state it had.
void Liga(db::Query& q, Parametros Valores)
{
    for (const auto& [nome, valor] : Valores)
        if (db::Param* p = q.Params.FindParam(nome))
            p->SetValue(valor);
}

} // namespace

// Hands the open query to the caller, who owns it and keeps it alive while reading the rows. The
// other two readers, Valor and Existe, go through it.
std::unique_ptr<db::Query> Abre(db::Database& Banco, const QString& SQL, Parametros Valores)
{
    // The order matters: the text comes first because Liga looks up its parameters, and the values
    // must be in place before Open runs the statement.
    auto q = std::make_unique<db::Query>(&Banco);
    q->SQL.SetText(SQL);
    Liga(*q, Valores);
    q->Open();
    return q;
}

// Reads the first column of the first row, so the text's column order and its ORDER BY decide the
// answer. No row gives a default-constructed Variant, which the caller has to expect.
rtl::Variant Valor(db::Database& Banco, const QString& SQL, Parametros Valores)
{
    auto q = Abre(Banco, SQL, Valores);
    return q->IsEmpty() ? rtl::Variant() : q->Fields(0).Value();
}

// The temporary query lives until the end of the full expression, so IsEmpty is read before it is
// destroyed. Only the presence of a row counts, which is why several texts just select 1.
bool Existe(db::Database& Banco, const QString& SQL, Parametros Valores)
{
    return !Abre(Banco, SQL, Valores)->IsEmpty();
}

// For statements without a result set. The number of rows touched is not returned, so a DELETE
// that matched nothing looks the same to the caller as one that removed a row.
void Executa(db::Database& Banco, const QString& SQL, Parametros Valores)
{
    db::Query q(&Banco);
    q.SQL.SetText(SQL);
    Liga(q, Valores);
    q.ExecSQL();
}

QString Lista()
{
    // Template for the two partner kinds: %1 is the partner alias, %2 the supplier description, %3
    // the freight, %4 the table with its alias and %5 the code column joined on. With C and
    // CODIGO_CLIENTE the join becomes "C.CODIGO_CLIENTE = N.CODIGO_CLIENTE". An invoice without a
    // customer code drops out of the customer branch by that inner join, and likewise for
    // suppliers.
    const QString entrada =
        u"SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Entrada') TIPO, N.ESPECIE, N.SERIE,\n"
        u"       TO_CHAR(N.NOTA_ENTRADA) NUMERO_DOCUMENTO, N.DATA_EMISSAO, N.DATA_ENTRADA,\n"
        u"       %1.RAZAO_SOCIAL CLIENTE_FORNECEDOR, N.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,\n"
        u"       %1.CGC CODIGO_FORNECEDOR, NULL CODIGO_ENTIDADE, %2 DESCRICAO_FORNECEDOR,\n"
        u"       NULL DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR,\n"
        u"       D.SEQUENCIAL_NOTA_ENTRADA, NULL SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA,\n"
        u"       D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, %3 VALOR_FRETE, NF.CHAVE_ACESSO,\n"
        u"       D.VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL,\n"
        u"       NULL DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
        u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA\n"
        u"  JOIN %4 ON %1.%5 = N.%5\n"
        u"  LEFT JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
        u" WHERE D.NOTA_ENTRADA_RELACIONADA IS NOT NULL\n"_s +
        kSemDigitadaNemCTe;
    // The freight of the distinct purchase orders delivered by any incoming
    // invoice this invoice relates: the same value on each such row.
    const QString freteOrdens =
        u"NVL((SELECT SUM(OC.FRETE) FROM KORDA_MAT.ORDEM_COMPRA OC\n"
        u"             WHERE OC.NUMERO_ORDEM_COMPRA IN\n"
        u"                   (SELECT E.NUMERO_ORDEM_COMPRA\n"
        u"                      FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE E, KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS X\n"
        u"                     WHERE E.SEQUENCIAL_NOTA_ENTRADA = X.NOTA_ENTRADA_RELACIONADA\n"
        u"                       AND X.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)), 0)"_s;
    // Template for producer invoices on file: %1 is the receipt id, %2 the freight, %3 an optional
    // join and %4 the condition. It is used twice, for rows with and without a receipt of their
    // own, and the two conditions on ID_RECEBIMENTO_GADO are opposites, so a row falls in only one
    // of the two uses.
    const QString recebimento =
        u"SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Recebimento') TIPO, P.ESPECIE, P.SERIE,\n"
        u"       P.NUMERO_NOTA_FISCAL_PRODUTOR NUMERO_DOCUMENTO, P.DATA_EMISSAO, P.DATA_EMISSAO "
        u"DATA_ENTRADA,\n"
        u"       F.RAZAO_SOCIAL CLIENTE_FORNECEDOR, P.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,\n"
        u"       F.CGC CODIGO_FORNECEDOR, NULL CODIGO_ENTIDADE, F.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,\n"
        u"       P.NUMERO_NOTA_FISCAL_PRODUTOR || ' - ' || TO_CHAR(P.DATA_EMISSAO, 'DD/MM/YYYY') "
        u"DESCRICAO_NOTA,\n"
        u"       %1 ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA,\n"
        u"       NULL SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA,\n"
        u"       D.SEQUENCIAL_ROMANEIO, %2 VALOR_FRETE, ' ' CHAVE_ACESSO, 0 VALOR_RATEIO,\n"
        u"       D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL, NULL DESC_PROPRIEDADE_RURAL,\n"
        u"       D.NP_ID_ENTIDADE, D.ID_CTE\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
        u"  JOIN KORDA_PEC.NOTA_FISCAL_PRODUTOR P ON P.ID_NOTA_FISCAL_PRODUTOR = D.ID_NOTA_FISCAL_PRODUTOR\n"
        u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = P.ID_ENTIDADE\n"
        u"%3"
        u" WHERE %4\n"_s +
        kSemDigitadaNemCTe;
    // For a row that stores no receipt, takes one through the cattle purchase order the invoice
    // belongs to. ROWNUM = 1 keeps the subquery to a single value; an order with several receipts
    // would otherwise raise an error. %1 is the column wanted, filled in before the result goes
    // into the template above.
    const QString primeiroRecebimento =
        u"(SELECT R1.%1 FROM KORDA_PEC.RECEBIMENTO_GADO R1\n"
        u"         WHERE R1.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO AND ROWNUM = 1)"_s;

    // The filter by invoice and the order sit outside the union, so they use the column names the
    // first branch sets. Ordering by the row id makes the order of the list independent of the
    // branch a row came from.
    return u"SELECT * FROM (\n"_s +
           entrada.arg(u"C"_s, u"NULL"_s, u"0"_s, u"KORDA_FIN.CLIENTE C"_s, u"CODIGO_CLIENTE"_s) +
           u"UNION ALL\n"_s +
           entrada.arg(u"F"_s, u"F.RAZAO_SOCIAL"_s, freteOrdens, u"KORDA_MAT.FORNECEDOR F"_s,
                       u"CODIGO_FORNECEDOR"_s) +
           u"UNION ALL\n"
           u"SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Saída') TIPO, S.ESPECIE, S.SERIE,\n"
           u"       TO_CHAR(S.NOTA_SAIDA) NUMERO_DOCUMENTO, S.DATA_EMISSAO, S.DATA_EMISSAO DATA_ENTRADA,\n"
           u"       C.RAZAO_SOCIAL CLIENTE_FORNECEDOR, S.VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,\n"
           u"       NULL CODIGO_FORNECEDOR, NULL CODIGO_ENTIDADE, NULL DESCRICAO_FORNECEDOR, NULL "
           u"DESCRICAO_NOTA,\n"
           u"       D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA,\n"
           u"       S.SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA,\n"
           u"       S.SEQUENCIAL_ROMANEIO, NVL(PE.VALOR_FRETE_PAGAR, 0) VALOR_FRETE, NF.CHAVE_ACESSO,\n"
           u"       0 VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL,\n"
           u"       NULL DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
           u"  JOIN KORDA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.NOTA_SAIDA_RELACIONADA\n"
           u"  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE\n"
           u"  LEFT JOIN KORDA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO\n"
           u"  LEFT JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL\n"
           u" WHERE D.NOTA_SAIDA_RELACIONADA IS NOT NULL\n"_s +
           kSemDigitadaNemCTe + u"UNION ALL\n"_s +
           recebimento.arg(primeiroRecebimento.arg(u"ID_RECEBIMENTO_GADO"_s),
                           u"NVL("_s + primeiroRecebimento.arg(u"VALOR_FRETE"_s) + u", 0)"_s, QString(),
                           u"D.ID_RECEBIMENTO_GADO IS NULL"_s) +
           u"UNION ALL\n"_s +
           recebimento.arg(u"D.ID_RECEBIMENTO_GADO"_s, u"NVL(R.VALOR_FRETE, 0)"_s,
                           u"  LEFT JOIN KORDA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = "
                           u"D.ID_RECEBIMENTO_GADO\n"_s,
                           u"D.ID_RECEBIMENTO_GADO IS NOT NULL"_s) +
           u"UNION ALL\n"
           u"SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Recebimento') TIPO, D.MODELO ESPECIE, D.SERIE,\n"
           u"       D.NUMERO_DOCUMENTO, D.DATA_EMISSAO, D.DATA_EMISSAO DATA_ENTRADA, NULL "
           u"CLIENTE_FORNECEDOR,\n"
           u"       0 VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS, NULL CODIGO_FORNECEDOR, NULL "
           u"CODIGO_ENTIDADE,\n"
           u"       DECODE(D.MODELO, 'NFP', 'NFP não encontrada', 'nfe não encontrada') "
           u"DESCRICAO_FORNECEDOR,\n"
           u"       NULL DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO, D.ID_NOTA_FISCAL_PRODUTOR,\n"
           u"       D.SEQUENCIAL_NOTA_ENTRADA, NULL SEQUENCIAL_NOTA_SAIDA, D.NOTA_ENTRADA_RELACIONADA,\n"
           u"       D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, 0 VALOR_FRETE, D.CHAVE_ACESSO,\n"
           u"       0 VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, D.NP_ID_PROPRIEDADE_RURAL,\n"
           u"       NULL DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
           u" WHERE D.NOTA_ENTRADA_RELACIONADA IS NULL\n"
           u"   AND D.NOTA_SAIDA_RELACIONADA IS NULL\n"
           u"   AND D.ID_NOTA_FISCAL_PRODUTOR IS NULL\n"_s +
           kSemDigitadaNemCTe +
           u"UNION ALL\n"
           u"SELECT DECODE(D.TIPO, 'I', 'Inconsistência', 'Nota Fiscal Produtor') TIPO, D.NP_ESPECIE "
           u"ESPECIE,\n"
           u"       D.NP_SERIE SERIE, D.NP_NUMERO_NOTA_FISCAL_PRODUTOR NUMERO_DOCUMENTO,\n"
           u"       D.NP_DATA_EMISSAO DATA_EMISSAO, D.NP_DATA_EMISSAO DATA_ENTRADA, E.NOME "
           u"CLIENTE_FORNECEDOR,\n"
           u"       D.VALOR_RATEIO VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS, E.CPF_CNPJ CODIGO_FORNECEDOR,\n"
           u"       E.CODIGO_ENTIDADE, NULL DESCRICAO_FORNECEDOR, NULL DESCRICAO_NOTA, "
           u"D.ID_RECEBIMENTO_GADO,\n"
           u"       D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, NULL SEQUENCIAL_NOTA_SAIDA,\n"
           u"       D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, 0 "
           u"VALOR_FRETE,\n"
           u"       D.NP_CHAVE_ACESSO CHAVE_ACESSO, D.VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL,\n"
           u"       D.NP_ID_PROPRIEDADE_RURAL, PR.DESCRICAO DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, "
           u"D.ID_CTE\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
           u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = D.NP_ID_ENTIDADE\n"
           u"  LEFT JOIN KORDA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = "
           u"D.NP_ID_PROPRIEDADE_RURAL\n"
           u" WHERE D.TIPO IN ('P', 'I')\n"
           u"UNION ALL\n"
           u"SELECT 'CT-e' TIPO, TO_CHAR(T.ESPECIE) ESPECIE, TO_CHAR(T.SERIE) SERIE,\n"
           u"       TO_CHAR(T.NUMERO_DOCUMENTO) NUMERO_DOCUMENTO, T.DATA_EMISSAO, T.DATA_EMISSAO "
           u"DATA_ENTRADA,\n"
           u"       NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) CLIENTE_FORNECEDOR,\n"
           u"       T.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_TOTAL, D.ID_NOTA_ENTRADA_DOCUMENTOS,\n"
           u"       NVL2(F.RAZAO_SOCIAL, F.CGC, C.CGC) CODIGO_FORNECEDOR, NULL CODIGO_ENTIDADE,\n"
           u"       NULL DESCRICAO_FORNECEDOR, NULL DESCRICAO_NOTA, D.ID_RECEBIMENTO_GADO,\n"
           u"       D.ID_NOTA_FISCAL_PRODUTOR, D.SEQUENCIAL_NOTA_ENTRADA, NULL SEQUENCIAL_NOTA_SAIDA,\n"
           u"       D.NOTA_ENTRADA_RELACIONADA, D.NOTA_SAIDA_RELACIONADA, D.SEQUENCIAL_ROMANEIO, 0 "
           u"VALOR_FRETE,\n"
           u"       T.CHAVE_ACESSO, D.VALOR_RATEIO, D.NP_MODELO_DOCUMENTO_FISCAL, "
           u"D.NP_ID_PROPRIEDADE_RURAL,\n"
           u"       NULL DESC_PROPRIEDADE_RURAL, D.NP_ID_ENTIDADE, D.ID_CTE\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
           u"  JOIN KORDA_FIS.CTE T ON T.ID_CTE = D.ID_CTE\n"
           u"  JOIN KORDA_MAT.NOTA_ENTRADA H ON H.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA\n"
           u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = H.CODIGO_FORNECEDOR\n"
           u"  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = H.CODIGO_CLIENTE\n"
           u" WHERE D.TIPO = 'C'\n"
           u")\n"
           u"WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u"ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS"_s;
}

namespace {

// The eight producer-invoice columns: the row's values on a row of type P,
// Null on any other (`tipo` is the type tested: the row's or the stored one).
QString ColunasProdutor(const QString& tipo, bool atribuicao)
{
    // Target column on the left, parameter on the right. The parameters carry Lista's column
    // names, where NP_ESPECIE is read back as ESPECIE and NP_DATA_EMISSAO as DATA_EMISSAO. The
    // order must match the last eight columns in Insere, which pairs them by position.
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"NP_MODELO_DOCUMENTO_FISCAL", u"NP_MODELO_DOCUMENTO_FISCAL"},
        {u"NP_ESPECIE", u"ESPECIE"},
        {u"NP_CHAVE_ACESSO", u"CHAVE_ACESSO"},
        {u"NP_NUMERO_NOTA_FISCAL_PRODUTOR", u"NUMERO_DOCUMENTO"},
        {u"NP_SERIE", u"SERIE"},
        {u"NP_ID_PROPRIEDADE_RURAL", u"NP_ID_PROPRIEDADE_RURAL"},
        {u"NP_ID_ENTIDADE", u"NP_ID_ENTIDADE"},
        {u"NP_DATA_EMISSAO", u"DATA_EMISSAO"},
    };
    QStringList partes;
    for (const auto& [coluna, campo] : colunas) {
        // With the insert's arguments a line is "DECODE(:TIPO, 'P', :ESPECIE, NULL)"; with the
        // update's it is "NP_ESPECIE = DECODE(TIPO, 'P', :ESPECIE, NULL)". The type test matters
        // because Lista fills NUMERO_DOCUMENTO for other types too: an outgoing invoice 123 stored
        // with an NP number would fail the filter of its branch and vanish from the list.
        const QString valor = u"DECODE("_s + tipo + u", 'P', :"_s + QString::fromUtf16(campo) + u", NULL)"_s;
        partes.append(atribuicao ? QString::fromUtf16(coluna) + u" = "_s + valor : valor);
    }
    return partes.join(u",\n       "_s);
}

} // namespace

// The row id is a parameter, so the caller supplies it; no sequence is used here. DECODE turns a
// reference of 0 into Null because Lista tells the branches apart with IS NULL: a stored 0 would
// count as a reference, find no invoice in the join and show in no branch.
QString Insere()
{
    return u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u"  (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_ENTRADA_RELACIONADA,\n"
           u"   NOTA_SAIDA_RELACIONADA, ID_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO, SEQUENCIAL_ROMANEIO,\n"
           u"   VALOR_RATEIO, ID_CTE, NP_MODELO_DOCUMENTO_FISCAL, NP_ESPECIE, NP_CHAVE_ACESSO,\n"
           u"   NP_NUMERO_NOTA_FISCAL_PRODUTOR, NP_SERIE, NP_ID_PROPRIEDADE_RURAL, NP_ID_ENTIDADE,\n"
           u"   NP_DATA_EMISSAO)\n"
           u"VALUES (:ID_NOTA_ENTRADA_DOCUMENTOS, :SEQUENCIAL_NOTA_ENTRADA, :TIPO,\n"
           u"       DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),\n"
           u"       DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA),\n"
           u"       :ID_NOTA_FISCAL_PRODUTOR, :ID_RECEBIMENTO_GADO, :SEQUENCIAL_ROMANEIO, :VALOR_RATEIO, "
           u":ID_CTE,\n"
           u"       "_s +
           ColunasProdutor(u":TIPO"_s, false) + u")"_s;
}

// Leaves the type and the owning invoice unchanged. The producer columns test the stored TIPO
// column, not a parameter, because Lista returns the type as display words such as "Saída" and
// only the table holds the letter P. The :OLD_ key addresses the row by its id from before the
// edit.
QString Altera()
{
    return u"UPDATE KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u"   SET NOTA_ENTRADA_RELACIONADA = DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, "
           u":NOTA_ENTRADA_RELACIONADA),\n"
           u"       NOTA_SAIDA_RELACIONADA = DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, "
           u":NOTA_SAIDA_RELACIONADA),\n"
           u"       ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR,\n"
           u"       ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO,\n"
           u"       VALOR_RATEIO = :VALOR_RATEIO,\n"
           u"       SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO,\n"
           u"       ID_CTE = :ID_CTE,\n"
           u"       "_s +
           ColunasProdutor(u"TIPO"_s, true) +
           u"\n WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :OLD_ID_NOTA_ENTRADA_DOCUMENTOS"_s;
}

// The COMMIT ends the session's whole transaction, so changes still pending on the same connection
// become permanent along with the delete, and a later rollback cannot bring the row back. An id
// that matches nothing raises no error and still commits.
QString ExcluiBloco()
{
    return u"BEGIN\n"
           u"  DELETE FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u"   WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :ID_NOTA_ENTRADA_DOCUMENTOS;\n"
           u"  COMMIT;\n"
           u"END;"_s;
}

// Fixed choices served as rows, so that a lookup can read them like a table. These two-letter
// codes are a separate set from the one-letter types stored in each document row, such as S, P or
// C.
QString TiposDocumento()
{
    return u"SELECT 'NE' CODIGO, 'Nota Entrada' DESCRICAO FROM DUAL\n"
           u"UNION ALL SELECT 'NS', 'Nota Saída' FROM DUAL\n"
           u"UNION ALL SELECT 'RG', 'Recebimento de Gado' FROM DUAL\n"
           u"UNION ALL SELECT 'NP', 'Nota Fiscal Produtor' FROM DUAL\n"
           u"UNION ALL SELECT 'CT', 'CT-e' FROM DUAL"_s;
}

// CODIGO is a key of this list and not the fiscal model number: 5 stands for model 55 and 6 for
// model 01. NP_MODELO_DOCUMENTO_FISCAL must therefore be translated through this list before it is
// used as a model.
QString ModelosDocumentoFiscal()
{
    return u"SELECT 1 CODIGO, '1B - Nota Fiscal Avulsa' DESCRICAO FROM DUAL\n"
           u"UNION ALL SELECT 4, '04 - Nota Fiscal de Produtor' FROM DUAL\n"
           u"UNION ALL SELECT 5, '55 - Nota Fiscal Eletrônica' FROM DUAL\n"
           u"UNION ALL SELECT 6, '01 - Nota Fiscal Modelo 1' FROM DUAL\n"
           u"UNION ALL SELECT 7, 'GTA - Guia Trânsito Animal' FROM DUAL"_s;
}

// The LEFT JOIN keeps an invoice without documents, whose pending value is then its whole total.
// With a total of 1000 and apportionments of 300 and Null the result is 700. It can go negative,
// 1000 less 1200 being -200, so a floor of 0 is up to the caller. Only rows already in the table
// count, not edits still cached.
QString ValorPendente()
{
    return u"SELECT N.VALOR_TOTAL - SUM(NVL(D.VALOR_RATEIO, 0)) PENDENTE\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
           u"  LEFT JOIN KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D ON D.SEQUENCIAL_NOTA_ENTRADA = "
           u"N.SEQUENCIAL_NOTA_ENTRADA\n"
           u" WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u" GROUP BY N.VALOR_TOTAL"_s;
}

// Leaves out the row being edited, so its old value is not added to its new one: with 300 on row 1
// and 200 on row 2, editing row 2 gives 300. The id must not be Null, because "<> NULL" matches no
// row and the sum would be 0. The outer NVL covers an invoice with no other rows, where SUM gives
// Null.
QString SomaRateioOutros()
{
    return u"SELECT NVL(SUM(NVL(VALOR_RATEIO, 0)), 0)\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u"   AND ID_NOTA_ENTRADA_DOCUMENTOS <> :id_nota_entrada_documentos"_s;
}

namespace {

// Incoming invoices with their partner's name and tax number: customer
// branch UNION supplier branch.
QString NotasComParceiro()
{
    // Has no filter or order and is meant to be wrapped as a subquery. UNION, unlike UNION ALL,
    // merges the two rows of an invoice whose customer and supplier share name and tax number; if
    // those differ, the invoice appears once for each partner.
    return u"SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, N.SITUACAO, "
           u"N.DATA_ENTRADA,\n"
           u"       N.ID_NOTA_FISCAL, C.RAZAO_SOCIAL, C.CGC\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA N JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = "
           u"N.CODIGO_CLIENTE\n"
           u"UNION\n"
           u"SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, N.SITUACAO, "
           u"N.DATA_ENTRADA,\n"
           u"       N.ID_NOTA_FISCAL, F.RAZAO_SOCIAL, F.CGC\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA N JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
           u"N.CODIGO_FORNECEDOR"_s;
}

// Open invoices other than this one and not related to it yet.
QString NotasEntradaDisponiveis()
{
    // Starts with AND, so the enclosing text must already have a WHERE, and it uses bare column
    // names that fit a SELECT over NotasComParceiro. NVL on SITUACAO keeps invoices with no
    // situation, since Null NOT IN ('R', 'C') is unknown and would drop them.
    return u"   AND NVL(SITUACAO, ' ') NOT IN ('R', 'C')\n"
           u"   AND SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada\n"
           u"   AND SEQUENCIAL_NOTA_ENTRADA NOT IN "_s +
           JaRelacionados(u"NOTA_ENTRADA_RELACIONADA"_s) + u"\n"_s;
}

} // namespace

// Does not filter by situation but returns it, so the caller can tell a cancelled invoice from one
// that does not exist. Number, series and species must have values, because "= NULL" matches
// nothing. Without the partner condition, invoices of different partners with the same number can
// all come back.
QString NotasEntradaPorDados(bool comParceiro)
{
    return u"SELECT SEQUENCIAL_NOTA_ENTRADA, SITUACAO FROM (\n"_s + NotasComParceiro() +
           u")\n"
           u" WHERE NOTA_ENTRADA = :numero AND SERIE = :serie AND ESPECIE = :especie\n"_s +
           (comParceiro ? u"   AND CGC = :cgc\n"_s : QString());
}

// Only the number is required. With 120 typed and the series left empty, both 120 series 1 and 120
// series 2 come back, so the caller must handle more than one row. The situation is returned and
// not filtered.
QString NotasSaidaPorDados()
{
    // A condition whose value is empty matches any invoice with that column filled.
    return u"SELECT SEQUENCIAL_NOTA_SAIDA, SITUACAO\n"
           u"  FROM KORDA_MAT.NOTA_SAIDA\n"
           u" WHERE NOTA_SAIDA = :numero\n"
           u"   AND SEQUENCIAL_ROMANEIO = NVL(:romaneio, SEQUENCIAL_ROMANEIO)\n"
           u"   AND SERIE = NVL(:serie, SERIE)\n"
           u"   AND ESPECIE = NVL(:especie, ESPECIE)"_s;
}

// The flag picks the column, so :referencia must be an id of the matching kind. The row's own id
// is excluded, otherwise posting an existing row again would find itself as a duplicate; as with
// the apportionment sum, that id must not be Null.
QString DocumentoRelacionado(bool entrada)
{
    return u"SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u"   AND "_s +
           (entrada ? u"NOTA_ENTRADA_RELACIONADA"_s : u"NOTA_SAIDA_RELACIONADA"_s) +
           u" = :referencia\n"
           u"   AND ID_NOTA_ENTRADA_DOCUMENTOS <> :id_nota_entrada_documentos"_s;
}

namespace {

// Another invoice of a freight category that relates outgoing invoice `s`
// with type S.
QString OutraNotaFrete(const QString& s)
{
    // `s` can be a parameter, for a query that stands alone, or a column of an enclosing query,
    // which makes it a correlated subquery. It must not use the aliases X, N or CA. A category
    // with no freight flag counts as not being freight.
    return u"SELECT N.ESPECIE, N.NOTA_ENTRADA, N.SERIE, N.DATA_ENTRADA\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS X\n"
           u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA\n"
           u"  JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA CA ON CA.SEQUENCIAL_CATEGORIA_ENTRADA = "
           u"N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           u" WHERE X.SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada\n"
           u"   AND X.TIPO = 'S'\n"
           u"   AND X.NOTA_SAIDA_RELACIONADA = "_s +
           s + u"\n   AND NVL(CA.FRETE, 0) = 1"_s;
}

} // namespace

// Returns species, number, series and date of the invoices that already hold this outgoing invoice
// as freight, enough to name one to the user. No row means it is free.
QString FreteReferenciado()
{
    return OutraNotaFrete(u":nota_saida_relacionada"_s);
}

// Finds a manifest's own invoices and, when it is a master, those of its children. If 11 and 12
// have 10 as master, asking for 10 also brings the invoices of 11 and 12, while asking for 11
// brings only its own. Invoices already related are left out, so a second expansion does not
// repeat stored rows. With freteExclusivo, those held by another freight invoice are dropped as
// well.
QString NotasRomaneio(bool freteExclusivo)
{
    return u"SELECT S.SEQUENCIAL_NOTA_SAIDA, S.SEQUENCIAL_ROMANEIO, R.SEQUENCIAL_ROMANEIO_MESTRE,\n"
           u"       NVL(R.TRANSBORDO_CARGA, 0) TRANSBORDO_CARGA\n"
           u"  FROM KORDA_MAT.NOTA_SAIDA S\n"
           u"  JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO\n"
           u" WHERE (S.SEQUENCIAL_ROMANEIO = :romaneio\n"
           u"        OR NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :romaneio)\n"
           u"   AND S.SEQUENCIAL_NOTA_SAIDA NOT IN "_s +
           JaRelacionados(u"NOTA_SAIDA_RELACIONADA"_s) + u"\n"_s +
           (freteExclusivo
                ? u"   AND NOT EXISTS ("_s + OutraNotaFrete(u"S.SEQUENCIAL_NOTA_SAIDA"_s) + u")\n"_s
                : QString()) +
           u"   AND NVL(S.SITUACAO, ' ') NOT IN ('C', 'R')\n"
           u" ORDER BY S.SEQUENCIAL_NOTA_SAIDA"_s;
}

// Takes the row id from the sequence, unlike Insere, and writes no apportionment or producer
// columns. The 0 to Null rule for references is the same as in Insere, and for the same reason.
// The block has no COMMIT, so the rows belong to the transaction that is already open.
QString InsereNotasRomaneioRef()
{
    return u"BEGIN\n"
           u"  INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u"    (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA_RELACIONADA,\n"
           u"     NOTA_SAIDA_RELACIONADA, TIPO, SEQUENCIAL_ROMANEIO)\n"
           u"  VALUES (KORDA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS.NEXTVAL, :SEQUENCIAL_NOTA_ENTRADA,\n"
           u"          DECODE(:NOTA_ENTRADA_RELACIONADA, 0, NULL, :NOTA_ENTRADA_RELACIONADA),\n"
           u"          DECODE(:NOTA_SAIDA_RELACIONADA, 0, NULL, :NOTA_SAIDA_RELACIONADA),\n"
           u"          :TIPO, :SEQUENCIAL_ROMANEIO);\n"
           u"END;"_s;
}

// A row means that the property belongs to the entity and that the entity has a relationship of
// type code 5. It takes the entity's code, not its ID_ENTIDADE. Several such relationships repeat
// the row, so only its existence is meaningful.
QString PropriedadeDoPecuarista()
{
    return u"SELECT 1\n"
           u"  FROM KORDA_VEN.RELACIONAMENTO_ENTIDADE RE, KORDA_VEN.ENTIDADE E, KORDA_VEN.TIPO_ENTIDADE T,\n"
           u"       KORDA_PEC.PROPRIEDADE_RURAL P\n"
           u" WHERE RE.ID_ENTIDADE = E.ID_ENTIDADE\n"
           u"   AND T.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE\n"
           u"   AND T.CODIGO_TIPO_ENTIDADE = 5\n"
           u"   AND E.CODIGO_ENTIDADE = :codigo_entidade\n"
           u"   AND P.ID_ENTIDADE = E.ID_ENTIDADE\n"
           u"   AND P.ID_PROPRIEDADE_RURAL = :id_propriedade_rural"_s;
}

// The tax number comes from the first source that has one: the property, then the PECUARISTA
// record, then the entity. In the second step a POSSUI_CNPJ of 0 or Null selects CPF_CNPJ and
// another value selects CNPJ; if the chosen one is Null, the entity's number is used, the only one
// passed through SO_NUMERO. The LEFT JOINs keep the row when the postal code leads to no state,
// and CODIGO_ORGAO_SEFAZ is then Null.
QString DadosFiscaisPropriedade()
{
    return u"SELECT ES.CODIGO_ORGAO_SEFAZ,\n"
           u"       NVL(P.CNPJ_PROPRIEDADE,\n"
           u"           NVL(DECODE(NVL(PE.POSSUI_CNPJ, 0), 0, PE.CPF_CNPJ, PE.CNPJ), "
           u"KORDA.SO_NUMERO(E.CPF_CNPJ))) CNPJ\n"
           u"  FROM KORDA_PEC.PROPRIEDADE_RURAL P\n"
           u"  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
           u"  LEFT JOIN KORDA_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = P.ID_ENTIDADE\n"
           u"  LEFT JOIN KORDA_FIN.CEP CE ON CE.CEP = P.CEP\n"
           u"  LEFT JOIN KORDA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE\n"
           u"  LEFT JOIN KORDA_MAT.ESTADO ES ON ES.UF = CI.UF\n"
           u" WHERE P.ID_PROPRIEDADE_RURAL = :id_propriedade_rural"_s;
}

// The second condition protects a row that does point to an outgoing invoice: even with its id
// given, only a row whose reference is Null or 0 is deleted.
QString ExcluiPlaceholder()
{
    return u"DELETE FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
           u" WHERE ID_NOTA_ENTRADA_DOCUMENTOS = :id_nota_entrada_documentos\n"
           u"   AND NVL(NOTA_SAIDA_RELACIONADA, 0) = 0"_s;
}

// The tax number is compared as stored, so it must be given in the same format. A partner on file
// both as customer and as supplier gives two rows.
QString ParceiroPorCnpj()
{
    return u"SELECT RAZAO_SOCIAL FROM KORDA_FIN.CLIENTE WHERE CGC = :cgc\n"
           u"UNION ALL\n"
           u"SELECT RAZAO_SOCIAL FROM KORDA_MAT.FORNECEDOR WHERE CGC = :cgc"_s;
}

// Offers only partners that have at least one incoming invoice. The quoted aliases name the result
// columns and are set by the first SELECT alone. A partner in both tables gives two rows when its
// customer and supplier codes differ.
QString PesquisaParceiros()
{
    return u"SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\", C.CODIGO_CLIENTE \"Código\"\n"
           u"  FROM KORDA_FIN.CLIENTE C\n"
           u" WHERE EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_CLIENTE = "
           u"C.CODIGO_CLIENTE)\n"
           u"UNION\n"
           u"SELECT F.RAZAO_SOCIAL, F.CGC, F.CODIGO_FORNECEDOR\n"
           u"  FROM KORDA_MAT.FORNECEDOR F\n"
           u" WHERE EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR = "
           u"F.CODIGO_FORNECEDOR)"_s;
}

// "WHERE 1 = 1" gives the optional partner condition and the availability filter, both starting
// with AND, something to follow. Bind :cgc only when comParceiro is set.
QString PesquisaNotasEntrada(bool comParceiro)
{
    return u"SELECT NOTA_ENTRADA \"Número Documento\", SERIE \"Série\", ESPECIE \"Espécie\",\n"
           u"       RAZAO_SOCIAL \"Fornecedor/Cliente\", SEQUENCIAL_NOTA_ENTRADA \"Sequencial\", "
           u"DATA_ENTRADA \"Data\"\n"
           u"  FROM (\n"_s +
           NotasComParceiro() + u")\n WHERE 1 = 1\n"_s +
           (comParceiro ? u"   AND CGC = :cgc\n"_s : QString()) + NotasEntradaDisponiveis();
}

// Applies the same availability rules as the search, so a number typed by hand cannot pick an
// invoice the search would hide. Series and species are not compared, so one partner's invoices
// with the same number can give several rows.
QString BuscaNotaEntrada()
{
    return u"SELECT SEQUENCIAL_NOTA_ENTRADA \"Sequencial\" FROM (\n"_s + NotasComParceiro() +
           u")\n WHERE CGC = :cgc AND NOTA_ENTRADA = :numero\n"_s + NotasEntradaDisponiveis();
}

// Loads the data of an invoice already chosen, without testing again whether it is available. The
// LEFT JOIN keeps invoices with no NOTA_FISCAL record, whose access key is then Null.
QString NotaEntradaPorSequencial()
{
    return u"SELECT T.SEQUENCIAL_NOTA_ENTRADA, T.NOTA_ENTRADA, T.SERIE, T.ESPECIE, T.DATA_ENTRADA, T.CGC,\n"
           u"       T.RAZAO_SOCIAL, NF.CHAVE_ACESSO\n"
           u"  FROM ("_s +
           NotasComParceiro() +
           u") T\n"
           u"  LEFT JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = T.ID_NOTA_FISCAL\n"
           u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial"_s;
}

// Tests one manifest number with the condition that PesquisaRomaneios lists by, so a typed number
// and a picked one are accepted under the same rule.
QString RomaneioDoFornecedor()
{
    return u"SELECT 1 FROM KORDA_VEN.ROMANEIO R\n"
           u" WHERE R.SEQUENCIAL_ROMANEIO = :romaneio\n"
           u"   AND "_s +
           RomaneioDoFornecedorCondicao(u"R"_s);
}

// Newest manifests first. A change to what belongs to the supplier goes into the shared condition,
// or this search and the check of a typed number will disagree.
QString PesquisaRomaneios()
{
    return u"SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA_ROMANEIO \"Data\",\n"
           u"       R.PLACA_VEICULO || ' / ' || R.UF_PLACA \"Placa / U.F.\"\n"
           u"  FROM KORDA_VEN.ROMANEIO R\n"
           u" WHERE "_s +
           RomaneioDoFornecedorCondicao(u"R"_s) + u"\n ORDER BY R.DATA_ROMANEIO DESC"_s;
}

namespace {

// Starts with AND and expects NOTA_SAIDA under the alias S. It is the outgoing counterpart of the
// filter on incoming invoices, with the same treatment of a Null situation.
const QString kNotaSaidaDisponivel = u"   AND NVL(S.SITUACAO, ' ') NOT IN ('R', 'C')\n"
                                     u"   AND S.SEQUENCIAL_NOTA_SAIDA NOT IN "_s +
                                     JaRelacionados(u"NOTA_SAIDA_RELACIONADA"_s) + u"\n"_s;

// Ends after a JOIN so that callers can add further joins or go straight to the WHERE. It defines
// the aliases S and C that the fragments added later refer to.
const QString kColunasPesquisaSaida =
    u"SELECT S.NOTA_SAIDA \"Número Documento\", C.RAZAO_SOCIAL \"Cliente\", S.SEQUENCIAL_ROMANEIO "
    u"\"Romaneio\",\n"
    u"       S.SERIE \"Série\", S.ESPECIE \"Espécie\", S.SEQUENCIAL_NOTA_SAIDA \"Sequencial\"\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA S\n"
    u"  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE\n"_s;

// Needs the aliases S and R. The second test still finds an invoice when R comes from a LEFT JOIN
// with no match and its columns are Null. The parentheses keep the OR apart from the conditions
// that follow.
const QString kDoRomaneio = u"(NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :romaneio\n"
                            u"        OR S.SEQUENCIAL_ROMANEIO = :romaneio)"_s;

} // namespace

// The flag changes the parameters as well as the filter: with a manifest the text needs :romaneio
// and does not look at the supplier; without one it needs :codigo_fornecedor.
QString PesquisaNotasSaida(bool comRomaneio)
{
    if (comRomaneio)
        return kColunasPesquisaSaida +
               u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO\n"
               u" WHERE "_s +
               kDoRomaneio + u"\n"_s + kNotaSaidaDisponivel;
    // The first half finds invoices whose manifest is carried by the supplier's carrier, the
    // second those whose customer is the supplier. The second does not join the manifest, so
    // invoices without one can appear there. Each half is a SELECT of its own and has to repeat
    // the availability filter.
    return kColunasPesquisaSaida +
           u"  JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO\n"
           u"  JOIN KORDA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA\n"
           u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = T.ID_ENTIDADE\n"
           u" WHERE F.CODIGO_FORNECEDOR = :codigo_fornecedor\n"_s +
           kNotaSaidaDisponivel + u"UNION ALL\n"_s + kColunasPesquisaSaida + u" WHERE "_s +
           ClienteEhFornecedor(u"C"_s) + u"\n"_s + kNotaSaidaDisponivel;
}

// :valor holds the internal sequence or the printed number, depending on porSequencial; a printed
// number may match several invoices. R is joined in both cases because either condition may refer
// to it, and as a LEFT JOIN so that an invoice without a manifest is not lost at that step.
// Situation and existing relations are not tested here.
QString NotaSaida(bool porSequencial, bool comRomaneio)
{
    return u"SELECT S.SEQUENCIAL_NOTA_SAIDA, S.SEQUENCIAL_ROMANEIO, S.NOTA_SAIDA, S.SERIE, S.ESPECIE,\n"
           u"       NF.CHAVE_ACESSO, C.RAZAO_SOCIAL\n"
           u"  FROM KORDA_MAT.NOTA_SAIDA S\n"
           u"  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE\n"
           u"  LEFT JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL\n"
           u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO\n"
           u" WHERE "_s +
           (porSequencial ? u"S.SEQUENCIAL_NOTA_SAIDA"_s : u"S.NOTA_SAIDA"_s) + u" = :valor\n   AND "_s +
           (comRomaneio ? kDoRomaneio
                        : u"(EXISTS (SELECT 1 FROM KORDA_VEN.TRANSPORTADORA T, KORDA_MAT.FORNECEDOR F\n"
                          u"          WHERE T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA\n"
                          u"            AND T.ID_ENTIDADE = F.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = "
                          u":codigo_fornecedor)\n"
                          u"     OR EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_SAIDA S2, KORDA_FIN.CLIENTE C2\n"
                          u"                 WHERE C2.CODIGO_CLIENTE = S2.CODIGO_CLIENTE\n"
                          u"                   AND "_s +
                              ClienteEhFornecedor(u"C2"_s) + u"))"_s);
}

QString PesquisaFornecedores()
{
    return u"SELECT 0 \"Código\", '<Todos>' \"Razão Social\", NULL \"Fantasia\" FROM DUAL\n"
           u"UNION ALL\n"
           u"SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, FANTASIA FROM KORDA_MAT.FORNECEDOR\n"
           u" ORDER BY 1"_s;
}

// A producer invoice and a cattle receipt are linked only through the purchase order they share.
// The order must have TIPO_FRETE C and at least one receipt, or the given one when comRecebimento
// is set. :id_recebimento_gado and :codigo_fornecedor exist in the text only under their flags;
// :sequencial_nota_entrada is always needed, to leave out invoices already related.
QString PesquisaNotasProdutor(bool comRecebimento, bool todosFornecedores)
{
    return u"SELECT P.ID_NOTA_FISCAL_PRODUTOR \"Código\", P.NUMERO_NOTA_FISCAL_PRODUTOR \"Número\",\n"
           u"       TRUNC(P.DATA_EMISSAO) \"Data\", P.ESPECIE \"Espécie\"\n"
           u"  FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR P\n"
           u"  JOIN KORDA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO\n"
           u" WHERE O.TIPO_FRETE = 'C'\n"
           u"   AND EXISTS (SELECT 1 FROM KORDA_PEC.RECEBIMENTO_GADO R\n"
           u"                WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"_s +
           (comRecebimento ? u" AND R.ID_RECEBIMENTO_GADO = :id_recebimento_gado"_s : QString()) +
           u")\n"
           u"   AND P.ID_NOTA_FISCAL_PRODUTOR NOT IN "_s +
           JaRelacionados(u"ID_NOTA_FISCAL_PRODUTOR"_s) + u"\n"_s +
           (todosFornecedores
                ? QString()
                : u"   AND P.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
                  u"                         WHERE F.CODIGO_FORNECEDOR = :codigo_fornecedor)\n"_s) +
           u" ORDER BY P.DATA_EMISSAO DESC"_s;
}

// Gives one row for each receipt of the invoice's order, lowest receipt id first: with receipts 31
// and 40 the first row carries 31. Without a receipt there is still one row, with Null receipt
// columns.
QString NotaProdutor()
{
    return u"SELECT P.ID_NOTA_FISCAL_PRODUTOR, P.NUMERO_NOTA_FISCAL_PRODUTOR, P.DATA_EMISSAO, P.SERIE,\n"
           u"       P.VALOR_TOTAL, R.ID_RECEBIMENTO_GADO, R.VALOR_FRETE\n"
           u"  FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR P\n"
           u"  LEFT JOIN KORDA_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = P.ID_ORDEM_COMPRA_GADO\n"
           u" WHERE P.ID_NOTA_FISCAL_PRODUTOR = :id_nota_fiscal_produtor\n"
           u" ORDER BY R.ID_RECEBIMENTO_GADO"_s;
}

// The reverse of PesquisaNotasProdutor, from producer invoice to receipts over the same order. It
// does not exclude receipts already related, so one receipt can be chosen for several producer
// invoices.
QString PesquisaRecebimentos(bool comNota)
{
    return u"SELECT R.ID_RECEBIMENTO_GADO \"Código\", R.DATA_EMISSAO \"Data Emissão\", R.VALOR_FRETE "
           u"\"Valor\"\n"
           u"  FROM KORDA_PEC.RECEBIMENTO_GADO R\n"
           u"  JOIN KORDA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO\n"
           u" WHERE O.TIPO_FRETE = 'C'\n"
           u"   AND EXISTS (SELECT 1 FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR P\n"
           u"                WHERE P.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"_s +
           (comNota ? u" AND P.ID_NOTA_FISCAL_PRODUTOR = :id_nota_fiscal_produtor"_s : QString()) +
           u")\n ORDER BY R.ID_RECEBIMENTO_GADO DESC"_s;
}

namespace {

// Expects ENTIDADE under the alias E. EXISTS, rather than a join, keeps an entity with several
// relationships of this type down to one row.
const QString kEhPecuarista =
    u"EXISTS (SELECT 1 FROM KORDA_VEN.RELACIONAMENTO_ENTIDADE RE\n"
    u"          JOIN KORDA_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE\n"
    u"         WHERE RE.ID_ENTIDADE = E.ID_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 5)"_s;

} // namespace

// Turns the code a user types into the entity's name and its ID_ENTIDADE, the key the document
// rows store. An entity that exists without this relationship gives no row.
QString Pecuarista()
{
    return u"SELECT E.NOME, E.ID_ENTIDADE FROM KORDA_VEN.ENTIDADE E\n"
           u" WHERE E.CODIGO_ENTIDADE = :codigo_entidade\n"
           u"   AND "_s +
           kEhPecuarista;
}

// Returns the entity's properties without a limit; the first one is simply the lowest id, thanks
// to the ORDER BY, so the caller reads only the first row.
QString PrimeiraPropriedade()
{
    return u"SELECT P.ID_PROPRIEDADE_RURAL, P.DESCRICAO\n"
           u"  FROM KORDA_PEC.PROPRIEDADE_RURAL P\n"
           u" WHERE P.ID_ENTIDADE IN (SELECT E.ID_ENTIDADE FROM KORDA_VEN.ENTIDADE E\n"
           u"                          WHERE E.CODIGO_ENTIDADE = :codigo_entidade)\n"
           u" ORDER BY P.ID_PROPRIEDADE_RURAL"_s;
}

// Lists by the same condition Pecuarista checks a typed code with, so what can be picked here is
// also accepted there.
QString PesquisaPecuaristas()
{
    return u"SELECT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ \"CPF/CNPJ\"\n"
           u"  FROM KORDA_VEN.ENTIDADE E\n"
           u" WHERE "_s +
           kEhPecuarista;
}

// Filters by the internal ID_ENTIDADE, while PrimeiraPropriedade takes the entity's code; the two
// values are not interchangeable. Oracle joins Null as empty text, so an address without a number
// ends in a comma.
QString PesquisaPropriedades()
{
    return u"SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.INSCRICAO_PRODUTOR \"Inscrição "
           u"Produtor\",\n"
           u"       P.CEP \"Cep\", P.CNPJ_PROPRIEDADE \"CNPJ\", P.ENDERECO || ', ' || P.NUMERO "
           u"\"Endereço\",\n"
           u"       P.TELEFONE \"Telefone\"\n"
           u"  FROM KORDA_PEC.PROPRIEDADE_RURAL P\n"
           u" WHERE P.ID_ENTIDADE = :np_id_entidade"_s;
}

// Asks for both the property and its owner, so a property of another entity gives no row, and
// through Valor an empty Variant.
QString DescricaoPropriedade()
{
    return u"SELECT DESCRICAO FROM KORDA_PEC.PROPRIEDADE_RURAL\n"
           u" WHERE ID_PROPRIEDADE_RURAL = :id_propriedade_rural AND ID_ENTIDADE = :np_id_entidade"_s;
}

// Selecting from DUAL gives one row in any case: the supplier's entity, else the customer's, else
// 0. The "> 0" tests keep a code of 0 from being looked up. With supplier 0 and customer 25 the
// result is the entity of customer 25.
QString EntidadeParceira()
{
    return u"SELECT NVL((SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
           u"              WHERE F.CODIGO_FORNECEDOR = :codigo_fornecedor AND :codigo_fornecedor > 0),\n"
           u"           NVL((SELECT C.ID_ENTIDADE FROM KORDA_FIN.CLIENTE C\n"
           u"                 WHERE C.CODIGO_CLIENTE = :codigo_cliente AND :codigo_cliente > 0), 0))\n"
           u"  FROM DUAL"_s;
}

namespace {

// Tests one entity against the five roles of a CT-e. Roles left Null do no harm here, unlike in a
// NOT IN: they simply do not match. It expects the alias T.
const QString kPapelCTe = u":id_entidade IN (T.EMITENTE_ID_ENTIDADE, T.REMETENTE_ID_ENTIDADE, "
                          u"T.DESTINATARIO_ID_ENTIDADE,\n"
                          u"                     T.TOMADOR_ID_ENTIDADE, T.EXPEDIDOR_ID_ENTIDADE)\n"_s;

} // namespace

// E is joined on the parameter and not on a column of T, so the partner's name repeats on each
// row, and an unknown entity such as the 0 from EntidadeParceira gives an empty list. A CT-e
// related to another invoice is hidden, but one related to this invoice stays listed.
QString PesquisaCTe()
{
    return u"SELECT T.ID_CTE \"CTE\", T.NUMERO_DOCUMENTO \"Número Documento\", T.SERIE \"Série\",\n"
           u"       T.ESPECIE \"Espécie\", E.NOME \"Fornecedor/Cliente\", T.DATA_EMISSAO \"Data Emissão\",\n"
           u"       T.CHAVE_ACESSO \"Chave Acesso\"\n"
           u"  FROM KORDA_FIS.CTE T\n"
           u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = :id_entidade\n"
           u" WHERE "_s +
           kPapelCTe +
           u"   AND T.SITUACAO = 'A'\n"
           u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
           u"                    WHERE D.ID_CTE = T.ID_CTE AND D.SEQUENCIAL_NOTA_ENTRADA <> "
           u":sequencial_nota_entrada)"_s;
}

// Refuses a CT-e only when both facts hold: its own SEQUENCIAL_NOTA_ENTRADA names another invoice,
// and some document row relates it. For invoice 100, a CT-e that names 90 and is related gives no
// row; one that names 90 without a related row is returned, and so is one that names none, since
// NVL puts 100 in its place.
QString CTe()
{
    return u"SELECT T.ID_CTE, E.NOME, T.NUMERO_DOCUMENTO, T.SERIE, T.ESPECIE, T.CHAVE_ACESSO, "
           u"T.DATA_EMISSAO\n"
           u"  FROM KORDA_FIS.CTE T\n"
           u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = :id_entidade\n"
           u" WHERE T.ID_CTE = :id_cte\n"
           u"   AND "_s +
           kPapelCTe +
           u"   AND T.SITUACAO = 'A'\n"
           u"   AND NOT (NVL(T.SEQUENCIAL_NOTA_ENTRADA, :sequencial_nota_entrada) <> "
           u":sequencial_nota_entrada\n"
           u"            AND EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.ID_CTE = "
           u"T.ID_CTE))"_s;
}

} // namespace documentos_sql
