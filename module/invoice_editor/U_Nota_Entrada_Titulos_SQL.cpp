/*
 * Builds the statements that list, store, generate, approve and remove the payables of an invoice.
 * A payable belongs to an invoice in one of two ways, either through its own
 * SEQUENCIAL_NOTA_ENTRADA or through a row in VENCIMENTOS_NOTA, and two shared fragments select
 * each group, so that the list and the removal work on the same set of titles. Most of the
 * functions return text to be bound and run by the caller, and one fills the three statements of
 * an update object. Transaction control is left to the caller except in the tax-title block, which
 * commits by itself.
 */
#include "module/invoice_editor/U_Nota_Entrada_Titulos_SQL.h"

#include "platform/db/UpdateSql.h"

using namespace Qt::StringLiterals;

namespace {

// The invoice's titles as the list selects them: its own titles (no applied
// amount recorded) and the titles applied to it.
QString Proprios(const QString& colunas)
{
    // The column list is pasted in as given, so it must use the alias T. NOT EXISTS looks for an
    // applied amount on any invoice, not just this one: a title applied elsewhere is no longer
    // counted as an own title even if it points here.
    return u"SELECT "_s + colunas +
           u"\n  FROM KORDA_FIN.V_TITULO_PAGAR T\n"
           u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
           u"                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"_s;
}

// Offers the alias VN besides T, so callers can also select the applied amount. The result has one
// row per application. A title found here has a VENCIMENTOS_NOTA row and is therefore excluded
// from Proprios, which keeps the two groups disjoint.
QString Aplicados(const QString& colunas)
{
    return u"SELECT "_s + colunas +
           u"\n  FROM KORDA_FIN.V_TITULO_PAGAR T\n"
           u"  JOIN KORDA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
           u" WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s;
}

} // namespace

// UNION ALL is enough because the two halves cannot share a title. Both must keep the same column
// order, T.* first and then VALOR_TITULO and VALOR_TOTAL. VALOR_TOTAL repeats on each row the sum
// of that row's own half: with own titles of 100 and 50 and an applied amount of 30, the own rows
// show 150 and the applied row shows 30.
QString SQLTitulosPagarNota()
{
    // The same named parameter occurs four times, in both halves and in both totals, and must
    // stand for the same invoice in each. The final ORDER BY sorts the combined result, so own and
    // applied titles are mixed by due date.
    return u"SELECT /*PRG #1754*/ T.*, T.VALOR VALOR_TITULO,\n"
           u"       (SELECT SUM(X.VALOR) FROM ("_s +
           Proprios(u"T.VALOR"_s) +
           u") X) VALOR_TOTAL\n"
           u"  FROM KORDA_FIN.V_TITULO_PAGAR T\n"
           u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
           u"                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
           u"UNION ALL\n"
           u"SELECT T.*, VN.VALOR_PAGO VALOR_TITULO,\n"
           u"       (SELECT SUM(X.VALOR_PAGO) FROM ("_s +
           Aplicados(u"VN.VALOR_PAGO"_s) +
           u") X) VALOR_TOTAL\n"
           u"  FROM KORDA_FIN.V_TITULO_PAGAR T\n"
           u"  JOIN KORDA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
           u" WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u" ORDER BY DATA_VENCIMENTO"_s;
}

// Charges left blank are stored as 0 through NVL, so later arithmetic on them does not turn null.
// The update and delete find the row by the OLD_ key, the value it had before editing.
void PreparaUpd_Titulo_Pagar(db::UpdateSql& Upd)
{
    // The invoice closing reads the kind by ID_ESPECIE_TITULO: it is kept
    // equal to SEQUENCIAL_ESPECIE_TITULO, as the title list keeps it.
    Upd.ModifySQL.SetText(u"UPDATE KORDA_FIN.TITULO_PAGAR SET\n"
                          u"  CODIGO_EMPENHO = :CODIGO_EMPENHO,\n"
                          u"  CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,\n"
                          u"  DATA_EMISSAO = :DATA_EMISSAO,\n"
                          u"  DATA_VENCIMENTO_ORIGINAL = :DATA_VENCIMENTO_ORIGINAL,\n"
                          u"  DATA_VENCIMENTO = :DATA_VENCIMENTO,\n"
                          u"  VALOR = :VALOR,\n"
                          u"  NUMERO_TITULO = :NUMERO_TITULO,\n"
                          u"  DATA_DESCONTO = :DATA_DESCONTO,\n"
                          u"  SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,\n"
                          u"  ID_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,\n"
                          u"  CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
                          u"  CODIGO_INDICE = :CODIGO_INDICE,\n"
                          u"  NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO,\n"
                          u"  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,\n"
                          u"  MULTA = NVL(:MULTA, 0),\n"
                          u"  MORA_DIARIA = NVL(:MORA_DIARIA, 0),\n"
                          u"  DESCONTO = NVL(:DESCONTO, 0),\n"
                          u"  ABATIMENTO = NVL(:ABATIMENTO, 0),\n"
                          u"  DESPESAS = NVL(:DESPESAS, 0),\n"
                          u"  ORIGEM = 'M'\n"
                          u" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"_s);
    // Only the insert sets the link to the invoice and starts VALOR_PAGO at 0; the update leaves
    // both columns as they are. A column added to the list needs its value at the same position in
    // VALUES.
    Upd.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.TITULO_PAGAR (\n"
        u"  SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_FORNECEDOR, DATA_EMISSAO,\n"
        u"  DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, DATA_DESCONTO,\n"
        u"  SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_TITULO, CODIGO_EMPRESA, CODIGO_INDICE,\n"
        u"  NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, MULTA, MORA_DIARIA, DESCONTO, ABATIMENTO,\n"
        u"  DESPESAS, ORIGEM, VALOR_PAGO, SEQUENCIAL_NOTA_ENTRADA)\n"
        u"VALUES (\n"
        u"  :SEQUENCIAL_TITULO_PAGAR, :CODIGO_EMPENHO, :CODIGO_FORNECEDOR, :DATA_EMISSAO,\n"
        u"  :DATA_VENCIMENTO_ORIGINAL, :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, :DATA_DESCONTO,\n"
        u"  :SEQUENCIAL_ESPECIE_TITULO, :SEQUENCIAL_ESPECIE_TITULO, :CODIGO_EMPRESA, :CODIGO_INDICE,\n"
        u"  :NUMERO_TITULO_BANCO, :CODIGO_OBJETO_CUSTO, NVL(:MULTA, 0), NVL(:MORA_DIARIA, 0),\n"
        u"  NVL(:DESCONTO, 0), NVL(:ABATIMENTO, 0), NVL(:DESPESAS, 0), 'M', 0,\n"
        u"  :SEQUENCIAL_NOTA_ENTRADA)"_s);
    Upd.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"_s);
}

// The left joins keep an invoice whose supplier is no carrier: it gives one row with the flag at 0
// and no instalment data. The inner join on the category means an invoice without one gives no
// row, which GeraTituloFreteAuto reads as no plan.
QString SQLVerificaTransportadora()
{
    // The flag needs three things at once: a freight category, a carrier with a rule set, and the
    // global setting turned on. NVL makes a blank in any of them count as off. ULTIMA_PARCELA is
    // the highest instalment number, repeated on each row so that the reader can tell which
    // instalment takes the remainder. A blank approval criterion becomes T, and only S leads to an
    // approval.
    return u"SELECT CASE WHEN NVL(C.FRETE, 0) = 1\n"
           u"             AND NVL(TR.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0\n"
           u"             AND NVL((SELECT MAX(K.UTILIZA_FECHAMENTO_FIN_FRETE) FROM KORDA.CONFIG_KORDA K), 0) "
           u"= 1\n"
           u"            THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO,\n"
           u"       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO,\n"
           u"       NVL(TR.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS,\n"
           u"       (SELECT MAX(U.NUMERO) FROM KORDA_VEN.TRANSP_PARAMETROS_PARCELAS U\n"
           u"         WHERE U.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
           u"  JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
           u"    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
           u"  LEFT JOIN KORDA_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = F.ID_ENTIDADE\n"
           u"  LEFT JOIN KORDA_VEN.TRANSP_PARAMETROS_PARCELAS P\n"
           u"    ON P.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS\n"
           u" WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u" ORDER BY P.NUMERO"_s;
}

// Original and current due date start from the same parameter. The title kind comes from the
// company's default and goes into both kind columns, keeping them equal as the update object does;
// without a parameter row for the company both are null. The index code is copied from the
// invoice, so the invoice must already be stored.
QString SQLGeraTituloPagar()
{
    return u"BEGIN\n"
           u"  INSERT INTO KORDA_FIN.TITULO_PAGAR (\n"
           u"    SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,\n"
           u"    DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO,\n"
           u"    ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA,\n"
           u"    SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_TITULO, ORIGEM, CODIGO_EMPRESA, CODIGO_INDICE,\n"
           u"    NUMERO_TITULO_BANCO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL, USUARIO_CRIACAO)\n"
           u"  VALUES (\n"
           u"    :SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO,\n"
           u"    :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, 0, 0, 0, 0,\n"
           u"    0, 0, 0, 0, 0,\n"
           u"    (SELECT P.SEQUENCIAL_ESPECIE_DEFAULT FROM KORDA_MAT.PARAMETRO_MATERIAIS P\n"
           u"      WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA),\n"
           u"    (SELECT P.SEQUENCIAL_ESPECIE_DEFAULT FROM KORDA_MAT.PARAMETRO_MATERIAIS P\n"
           u"      WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA),\n"
           u"    'M', :CODIGO_EMPRESA,\n"
           u"    (SELECT N.CODIGO_INDICE FROM KORDA_MAT.NOTA_ENTRADA N\n"
           u"      WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA),\n"
           u"    '.', :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA_LOCAL, :USUARIO);\n"
           u"END;"_s;
}

// The title must exist before this block runs, since both parts work on it by key. The cost call
// is made in either case, and the approval is added only on request.
QString SQLCustoParcela(bool aprova)
{
    QString s = u"BEGIN\n"
                u"  KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,\n"
                u"    :SEQUENCIAL_TITULO_PAGAR);\n"_s;
    // The replication calls enclose the update and have to stay as a pair around it. NVL lets a
    // title with a blank status be approved, while one already at A is not written again.
    if (aprova)
        s += u"  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
             u"  UPDATE KORDA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'\n"
             u"   WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
             u"     AND NVL(SITUACAO_APROVACAO, ' ') <> 'A';\n"
             u"  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"_s;
    return s + u"END;"_s;
}

// Titles of origin A or T survive: their link is cleared and their applied amount on this invoice
// is deleted. Others are deleted only if they are not tax titles, have no write-off date and
// nothing paid, so a title with 0.01 paid stays untouched. The block does not commit, so the
// caller can still roll back.
QString SQLExcluirTitulos()
{
    // One list feeds both fragments because UNION ALL needs matching columns, and it must hold
    // each column the loop reads through R.
    const QString colunas = u"T.SEQUENCIAL_TITULO_PAGAR, T.ORIGEM, T.DATA_VENCIMENTO, "
                            u"T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.DATA_BAIXA, T.VALOR_PAGO"_s;
    // Oracle fixes the cursor's rows when the loop opens, so the updates and deletes inside it do
    // not change which titles are visited.
    return u"BEGIN\n"
           u"  FOR R IN (SELECT X.* FROM ("_s +
           Proprios(colunas) + u"\n UNION ALL\n"_s + Aplicados(colunas) +
           u") X ORDER BY X.DATA_VENCIMENTO) LOOP\n"
           u"    IF R.ORIGEM IN ('A', 'T') THEN\n"
           u"      UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
           u"       WHERE SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR;\n"
           u"      DELETE FROM KORDA_MAT.VENCIMENTOS_NOTA\n"
           u"       WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"         AND SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR;\n"
           u"    ELSIF R.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL AND R.DATA_BAIXA IS NULL\n"
           u"          AND NVL(R.VALOR_PAGO, 0) = 0 THEN\n"
           u"      DELETE FROM KORDA_FIN.TITULO_PAGAR\n"
           u"       WHERE SEQUENCIAL_TITULO_PAGAR = R.SEQUENCIAL_TITULO_PAGAR;\n"
           u"    END IF;\n"
           u"  END LOOP;\n"
           u"END;"_s;
}

// The COMMIT inside ends the session's whole open transaction, including earlier work of the
// caller. Run it only when that work may become permanent, as nothing before it can be rolled back
// afterwards.
QString SQLAtualizaImpostoTitulo()
{
    return u"BEGIN\n"
           u"  KORDA_FIN.PKG_TITULO_PAGAR.ATUALIZAIMPOSTOTITULODATAPGTO(\n"
           u"    :p_sequencial_nota_entrada, :p_seq_tributacao_entrada, :p_codigo_empresa);\n"
           u"  COMMIT;\n"
           u"END;"_s;
}
