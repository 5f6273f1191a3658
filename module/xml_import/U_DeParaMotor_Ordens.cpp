/*
 * Links purchase orders to the items being received and uses those orders to find each item's
 * warehouse, direct application and cost split. An order picked in a search or listed in
 * PedidosItens goes through VinculaOrdem into RxMemoryOrdemCompra, whose events rebuild
 * Memo_OrdemCompra, a list of "year/number" keys. CondicaoOrdens turns that list into the bound
 * condition used by the queries on linked orders. LigaEventosVinculos has to run before the first
 * order is linked, since without its handlers the key list stays unchanged. The item queries work
 * on the current item row, so the caller positions it first.
 */
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

// Key in the form "year/number": a year read as 2024.0 and a number " 57 " give "2024/57". The
// year is rounded to an integer so that no decimals reach the text. VinculaOrdem compares the same
// form with ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA in SQL, and CondicaoOrdens splits it
// again at the slash.
QString ChaveOrdem(const db::Dataset& d)
{
    return QString::number(std::llround(d.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsFloat())) + u'/' +
           d.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString().trimmed();
}

// The linked orders as a condition on `alias`'s year and number, one pair of
// bound values per memo key; with no key it matches nothing.
QString CondicaoOrdens(const QStringList& memo, const QString& alias, ValoresSQL& valores)
{
    // An empty OR list would be invalid SQL, so a false condition stands in for it. In a WHERE it
    // yields no orders; in the ON of a LEFT JOIN it still lets the material's own row through.
    if (memo.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList partes;
    for (int i = 0; i < memo.size(); ++i) {
        // The index keeps the parameter names distinct, so two orders use ANO_OC0, NUMERO_OC0,
        // ANO_OC1 and NUMERO_OC1. They must not clash with names the caller has already put in
        // `valores`, such as CODIGO_MATERIAL.
        const QString ano = QStringLiteral("ANO_OC%1").arg(i);
        const QString numero = QStringLiteral("NUMERO_OC%1").arg(i);
        partes << QStringLiteral("(%1.ANO_ORDEM_COMPRA = :%2 AND %1.NUMERO_ORDEM_COMPRA = :%3)")
                      .arg(alias, ano, numero);
        const QString chave = memo.at(i);
        // Values are appended, so whatever the caller bound beforehand is kept. The year is the
        // part before the first slash and the number is everything after it: "2024/57" binds 2024
        // and 57. A part that is not numeric is bound as 0.
        valores.emplace_back(ano, rtl::Variant(rtl::StrToFloatDef(chave.section(u'/', 0, 0), 0)));
        valores.emplace_back(numero, rtl::Variant(rtl::StrToFloatDef(chave.section(u'/', 1), 0)));
    }
    // The outer parentheses are needed because callers put this after an AND; without them the OR
    // would escape the material or supplier filter.
    return u'(' + partes.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

// Connects the in-memory datasets to their handlers and installs the two search dialogs as
// replaceable functions. The field handlers are attached to field objects, so those fields must
// already exist when this runs.
void TDeParaMotor::LigaEventosVinculos()
{
    RxMemoryOrdemCompra.AfterPost = [this](db::Dataset&) { RxMemoryOrdemCompraAfterPost(); };
    // A delete uses the same handler as a post, because the key list is rebuilt whole in both
    // cases.
    RxMemoryOrdemCompra.AfterDelete = [this](db::Dataset&) { RxMemoryOrdemCompraAfterPost(); };
    RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).OnChange = [this](db::Field& f) {
        RxMTitulosFornecedorChange(f);
    };
    // New rows start with 0 in both fields, so the calculated description below stays empty until
    // Adiantamento becomes 1.
    RxMTitulos.OnNewRecord = [](db::Dataset& d) {
        d.FieldByName(QStringLiteral("Adiantamento")).SetAsInteger(0);
        d.FieldByName(QStringLiteral("Sequencial")).SetAsInteger(0);
    };
    RxMTitulos.OnCalcFields = [](db::Dataset& d) {
        d.FieldByName(QStringLiteral("AdiantamentoDescricao"))
            .SetAsString(d.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1
                             ? QStringLiteral("Adiantamento")
                             : QString());
    };
    RxMDistribuicaoCusto.FieldByName(QStringLiteral("CodigoContaContabil")).OnChange = [this](db::Field& f) {
        RxMDistribuicaoCustoCodigoContaContabilChange(f);
    };
    // The handler receives the dataset as an argument, which lets the main and the auxiliary grid
    // share one implementation.
    RxMDistribuicaoCusto.FieldByName(QStringLiteral("CodigoObjetoCusto")).OnChange = [this](db::Field&) {
        RxMDistribuicaoCustoCodigoObjetoCustoChange(RxMDistribuicaoCusto);
    };
    RxMDistribuicaoCustoAux.FieldByName(QStringLiteral("CodigoObjetoCusto")).OnChange = [this](db::Field&) {
        RxMDistribuicaoCustoCodigoObjetoCustoChange(RxMDistribuicaoCustoAux);
    };
    RxMDistribuicaoCusto.BeforePost = [this](db::Dataset&) { RxMDistribuicaoCustoBeforePost(); };
    // Codes are compared as numbers, so "0012" and "12" select the same material. Blank or
    // non-numeric text counts as 0 and therefore shows up only while CodigoProdutoAux is 0.
    RxMDistribuicaoCustoAux.OnFilterRecord = [this](db::Dataset& d, bool& aceita) {
        aceita = rtl::StrToFloatDef(d.FieldByName(QStringLiteral("ProdutoPara")).AsString().trimmed(), 0) ==
                 CodigoProdutoAux;
    };

    // Returns the chosen value as text, or an empty string when the dialog does not exist or gives
    // back null. b_add_ordemClick treats the empty string as nothing chosen.
    abrePesquisaOrdem = [](const QString& sql, const ValoresPesquisa& valores) {
        if (!F_PesquisaGlobal)
            return QString();
        db::Query& q = F_PesquisaGlobal->Query;
        // The query belongs to a shared dialog, so it is closed before its text is replaced, and
        // the parameters are set after the new text that defines them.
        q.Close();
        q.SQL.SetText(sql);
        for (const auto& [nome, valor] : valores)
            q.ParamByName(nome).SetValue(valor);
        F_PesquisaGlobal->ResultField = 2;
        F_PesquisaGlobal->WordSearch = false;
        F_PesquisaGlobal->resize(750, F_PesquisaGlobal->height());
        const rtl::Variant escolhido = F_PesquisaGlobal->Open();
        return escolhido.isNull() ? QString() : escolhido.toString();
    };
    abrePesquisa5 = [](const QString& sql, const ValoresPesquisa& valores, int coluna, int operador) {
        if (!F_PesquisaGlobal5)
            return QString();
        db::Query& q = F_PesquisaGlobal5->Query;
        // The dialog reopens its statement at every search: the values are
        // bound at each opening, never written into the text.
        q.BeforeOpen = [valores](db::Dataset& d) {
            auto& consulta = static_cast<db::Query&>(d);
            for (const auto& [nome, valor] : valores)
                if (db::Param* p = consulta.Params.FindParam(nome))
                    p->SetValue(valor);
        };
        rtl::Variant escolhido;
        try {
            escolhido = F_PesquisaGlobal5->Open(sql, 1, coluna, operador, pgWordSearch, QString());
        } catch (...) {
            // The handler is removed on failure as well as on success; otherwise the next user of
            // this shared dialog would have these values bound to its own statement.
            q.BeforeOpen = nullptr;
            throw;
        }
        q.BeforeOpen = nullptr;
        return escolhido.isNull() ? QString() : escolhido.toString();
    };
}

// Orders ---------------------------------------------------------------------

void TDeParaMotor::RxMemoryOrdemCompraAfterPost()
{
    // The list is rebuilt from the dataset instead of being edited, so it follows posts, changes
    // and deletes alike and keeps the order of the rows.
    Memo_OrdemCompra.clear();
    // The loop moves the dataset's cursor, so the current row is remembered and restored
    // afterwards. The bookmark is tested before use because this also runs after a delete, which
    // may leave no row to return to.
    const db::Bookmark marca = RxMemoryOrdemCompra.GetBookmark();
    for (RxMemoryOrdemCompra.First(); !RxMemoryOrdemCompra.Eof(); RxMemoryOrdemCompra.Next())
        Memo_OrdemCompra << ChaveOrdem(RxMemoryOrdemCompra);
    if (RxMemoryOrdemCompra.BookmarkValid(marca))
        RxMemoryOrdemCompra.GotoBookmark(marca);
}

// The comparison is on exact text, so `chave` must have the form ChaveOrdem builds: "2024/057" is
// not found when the list holds "2024/57".
bool TDeParaMotor::OrdemVinculada(const QString& chave) const
{
    return Memo_OrdemCompra.contains(chave);
}

// Builds the search for open orders of the supplier and replaces the contents of `valores` with
// the parameters it needs. The text and the values belong together: each name used in the SQL has
// to be in this list.
QString TDeParaMotor::SQLPesquisaOrdemCompra(ValoresPesquisa& valores) const
{
    valores = {{QStringLiteral("fornecedor"), CNPJEmitente},
               {QStringLiteral("data_emissao"), DataEntrada},
               {QStringLiteral("codigo_empresa"), CodigoEmpresa}};
    // Conversion factor of the order's index on the given date. A missing or zero index value
    // becomes 1, so the amount is shown unconverted: a total of 100 gives 520 with an index of 5.2
    // and 100 with none.
    const QString fator =
        QStringLiteral("DECODE(NVL(KORDA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao), 0), 0, 1, "
                       "KORDA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao))");
    // Only approved lines not fully received count, so the pending amount covers just those: 10
    // ordered, 4 received at 2.50 gives 15 before the factor. The supplier filter accepts the
    // given CGC, its head office, its branches and other branches of the same head office.
    // Material and group are inner joins, so a line lacking either drops out. CODIGO_INDICE is in
    // the GROUP BY because the factor uses it outside the SUM.
    return QStringLiteral(
               "SELECT SUBSTR(O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA, 1, 12) \"Ordem Compra\",\n"
               "       O.NUMERO_ORDEM \"Documento\", O.DATA_EMISSAO \"Data\",\n"
               "       CASE WHEN P.NUMERO_PROCESSO IS NULL THEN NULL\n"
               "            ELSE SUBSTR(P.ANO_PROCESSO || '/' || P.NUMERO_PROCESSO, 1, 12) END \"Processo "
               "Compra\",\n"
               "       O.PREVISAO_ENTREGA \"Previsão Entrega\",\n"
               "       TRUNC(SYSDATE) - TRUNC(O.PREVISAO_ENTREGA) \"Atraso\",\n"
               "       TO_CHAR(O.VALOR_TOTAL * %1, '999G999G999G999D99') \"Valor\",\n"
               "       TO_CHAR(SUM((I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0)) * I.VALOR_UNITARIO) * %1,\n"
               "               '999G999G999G999D99') \"Vr.Pendente\",\n"
               "       D.DESCRICAO \"Índice\", TO_CHAR(O.VALOR_TOTAL, '999G999G999G999D99') \"Valor "
               "Índice\"\n"
               "  FROM KORDA_MAT.ORDEM_COMPRA O\n"
               "  JOIN KORDA_FIN.INDICE D ON D.CODIGO_INDICE = O.CODIGO_INDICE\n"
               "  JOIN KORDA_MAT.ITEM_COMPRA I\n"
               "    ON I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = "
               "O.NUMERO_ORDEM_COMPRA\n"
               "  LEFT JOIN KORDA_MAT.PROCESSO_COMPRA P\n"
               "    ON P.ANO_PROCESSO = O.ANO_PROCESSO AND P.NUMERO_PROCESSO = O.NUMERO_PROCESSO\n"
               "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               "  JOIN KORDA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = "
               "M.CODIGO_GRUPO\n"
               " WHERE NVL(I.QUANTIDADE_RECEBIDA, 0) < I.QUANTIDADE\n"
               "   AND O.ENVIADA = 1 AND I.APROVADO = 1 AND O.DATA_BAIXA IS NULL AND O.APROVADO = 'S'\n"
               "   AND O.CODIGO_EMPRESA = :codigo_empresa\n"
               "   AND O.CODIGO_FORNECEDOR IN (\n"
               "       SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F WHERE F.CGC = :fornecedor\n"
               "       UNION SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
               "        WHERE F.CGC_MATRIZ IN (SELECT X.CGC_MATRIZ FROM KORDA_MAT.FORNECEDOR X WHERE X.CGC = "
               ":fornecedor)\n"
               "       UNION SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
               "        WHERE F.CGC IN (SELECT X.CGC_MATRIZ FROM KORDA_MAT.FORNECEDOR X WHERE X.CGC = "
               ":fornecedor)\n"
               "       UNION SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F WHERE F.CGC_MATRIZ = "
               ":fornecedor)\n"
               " GROUP BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, O.DATA_EMISSAO, "
               "P.ANO_PROCESSO,\n"
               "          P.NUMERO_PROCESSO, O.PREVISAO_ENTREGA, O.VALOR_TOTAL, O.CODIGO_INDICE, D.DESCRICAO")
        .arg(fator);
}

void TDeParaMotor::b_add_ordemClick()
{
    ValoresPesquisa valores;
    const QString sql = SQLPesquisaOrdemCompra(valores);
    const QString escolhido = abrePesquisaOrdem ? abrePesquisaOrdem(sql, valores) : QString();
    if (escolhido.isEmpty())
        return;
    VinculaOrdem(escolhido);
    // The item rows take data from the linked orders, so they are refreshed once the link has been
    // made.
    atualizaDadosMateriais();
}

// Looks the order up by its "year/number" key and adds it to the linked orders. Returns true when
// the order exists, even if it was linked before and nothing was added; false means it was not
// found.
bool TDeParaMotor::VinculaOrdem(const QString& chave)
{
    // The quotation joins can return several rows for one order, and only the first is used. The
    // payment term comes from the quotation's condition and falls back to the text the package
    // function builds. All of these joins are LEFT, so an order without a purchase process is
    // still found.
    const auto q =
        AbreSQL(QStringLiteral(
                    "SELECT O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.CODIGO_EMPENHO,\n"
                    "       SUBSTR(NVL(CP.DESCRICAO, KORDA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(\n"
                    "                  O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA)), 1, 40) PRAZO_PAGAMENTO\n"
                    "  FROM KORDA_MAT.ORDEM_COMPRA O\n"
                    "  LEFT JOIN KORDA_MAT.PROCESSO_COMPRA P\n"
                    "    ON P.ANO_PROCESSO = O.ANO_PROCESSO AND P.NUMERO_PROCESSO = O.NUMERO_PROCESSO\n"
                    "  LEFT JOIN KORDA_MAT.COTACAO_COMPRA C\n"
                    "    ON C.ANO_PROCESSO = P.ANO_PROCESSO AND C.NUMERO_PROCESSO = P.NUMERO_PROCESSO\n"
                    "  LEFT JOIN KORDA_MAT.COTACAO_COMPRA_FORNECEDOR CF\n"
                    "    ON CF.ID_COTACAO_COMPRA = C.ID_COTACAO_COMPRA\n"
                    "   AND (O.CODIGO_FORNECEDOR IS NULL OR CF.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR)\n"
                    "  LEFT JOIN KORDA_MAT.CONDICAO_PAGAMENTO_COMPRA CP\n"
                    "    ON CP.ID_CONDICAO_PAGAMENTO_COMPRA = CF.ID_CONDICAO_PAGAMENTO_COMPRA\n"
                    " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA = :ordem_Compra"),
                {{"ordem_Compra", chave}});
    // An order already linked is not linked twice: its lines would count twice
    // in every refresh and cost split of the items.
    if (!q->IsEmpty() && !OrdemVinculada(ChaveOrdem(*q))) {
        RxMemoryOrdemCompra.Append();
        // The columns have the same names in the query and in the memory dataset, so one list
        // serves both sides.
        for (const char* campo :
             {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPENHO", "PRAZO_PAGAMENTO"})
            RxMemoryOrdemCompra.FieldByName(QString::fromUtf8(campo))
                .SetValue(q->FieldByName(QString::fromUtf8(campo)).Value());
        // The post fires the handler that adds the key to Memo_OrdemCompra, so a second call with
        // the same order already finds it linked.
        RxMemoryOrdemCompra.Post();
    }
    return !q->IsEmpty();
}

// Links the orders listed in PedidosItens, then refreshes the items once for the whole list
// instead of once per order.
void TDeParaMotor::AtualizaOrdensCompra()
{
    if (PedidosItens.isEmpty())
        return;
    for (const QString& texto : std::as_const(PedidosItens)) {
        // The first four characters are the year and the number starts after one separator,
        // whatever that character is. Going through integers removes leading zeros: "2024-00057"
        // becomes "2024/57", the form the lookup compares. Text that does not convert gives 0 and
        // the entry is skipped.
        const int ano = rtl::StrToIntDef(texto.left(4), 0);
        const int numero = rtl::StrToIntDef(texto.mid(5), 0);
        if (ano > 0 && numero > 0)
            VinculaOrdem(QString::number(ano) + u'/' + QString::number(numero));
    }
    atualizaDadosMateriais();
}

void TDeParaMotor::b_exclui_ordemClick()
{
    if (ui::MessageDlg(QStringLiteral("Confirma exclusão do registro selecionado?"), ui::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    // The delete event rebuilds Memo_OrdemCompra, so the key list needs no separate change here.
    RxMemoryOrdemCompra.Delete();
}

// Sets ordemCompraDireta, which decides the query used by FonteAlmoxarifadoOrdens, so it has to
// run after the links change and before that method.
void TDeParaMotor::verificaOrdemCompraDireta()
{
    ValoresSQL valores;
    const QString sql = QStringLiteral("SELECT O.DIRETA FROM KORDA_MAT.ORDEM_COMPRA O WHERE ") +
                        CondicaoOrdens(Memo_OrdemCompra, QStringLiteral("O"), valores);
    const auto q = AbreSQL(sql, valores);
    // The flag is always 1 or 0. With no linked order the condition matches nothing, the result is
    // empty and the flag becomes 0.
    ordemCompraDireta = !q->IsEmpty() && q->Fields(0).AsInteger() == 1 ? 1 : 0;
}

// The requirement is a setting of the entry category; only the value 1 makes an order mandatory.
bool TDeParaMotor::ordemCompraObrigatoria(double Categoria)
{
    const rtl::Variant obrigatorio =
        PrimeiroValor(QStringLiteral("SELECT OBRIGATORIO_ORDEM_COMPRA FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                     " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA_ENTRADA"),
                      {{"CATEGORIA_ENTRADA", Categoria}});
    return obrigatorio.toInt() == 1;
}

// Warehouse and direct application of the current row from the linked
// orders; false when they give no row. `todas`: the refresh of all rows, which
// takes a warehouse only of the form's company.
void TDeParaMotor::FonteAlmoxarifadoOrdens(bool todas)
{
    // ProdutoPara is converted without a fallback value, so the row must already carry a numeric
    // material code.
    ValoresSQL valores{
        {QStringLiteral("CODIGO_MATERIAL"), rtl::StrToFloat(Campo("ProdutoPara").AsString().trimmed())}};
    const QString ordens = CondicaoOrdens(Memo_OrdemCompra, QStringLiteral("I"), valores);
    // Both queries start from the material and reach the order lines by LEFT JOIN, with the order
    // condition in the ON. In a WHERE it would remove materials the orders do not contain; here
    // those fall back to the material's own warehouse and setting. For direct orders the line
    // decides: 'A' gives 1, 'E' gives 0, anything else the material's value. Otherwise the
    // purchase request decides, with type 2 giving 1.
    const QString sql =
        ordemCompraDireta == 1
            ? QStringLiteral(
                  "SELECT CASE I.TIPO_APLICACAO WHEN 'A' THEN 1 WHEN 'E' THEN 0 ELSE M.APLICACAO_DIRETA END "
                  "APLICACAO_DIRETA,\n"
                  "       NVL(I.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) CODIGO_ALMOXARIFADO, "
                  "A.CODIGO_EMPRESA\n"
                  "  FROM KORDA_MAT.MATERIAL M\n"
                  "  LEFT JOIN KORDA_MAT.ITEM_COMPRA I ON I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND ") +
                  ordens +
                  QStringLiteral("\n  LEFT JOIN KORDA_MAT.V_ALMOXARIFADO A\n"
                                 "    ON A.CODIGO_ALMOXARIFADO = NVL(I.CODIGO_ALMOXARIFADO, "
                                 "M.CODIGO_ALMOXARIFADO)\n"
                                 " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL")
            : QStringLiteral(
                  "SELECT CASE WHEN S.ID_SOLICITACAO_COMPRA IS NULL THEN M.APLICACAO_DIRETA\n"
                  "            WHEN S.TIPO = 2 THEN 1 ELSE 0 END APLICACAO_DIRETA,\n"
                  "       NVL(S.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) CODIGO_ALMOXARIFADO, "
                  "A.CODIGO_EMPRESA\n"
                  "  FROM KORDA_MAT.MATERIAL M\n"
                  "  LEFT JOIN KORDA_MAT.ITEM_COMPRA I ON I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND ") +
                  ordens +
                  QStringLiteral("\n  LEFT JOIN KORDA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = "
                                 "I.ID_ITEM_COMPRA\n"
                                 "  LEFT JOIN KORDA_MAT.V_ALMOXARIFADO A\n"
                                 "    ON A.CODIGO_ALMOXARIFADO = NVL(S.CODIGO_ALMOXARIFADO, "
                                 "M.CODIGO_ALMOXARIFADO)\n"
                                 " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    const auto q = AbreSQL(sql, valores);
    // Since the material drives the query, an empty result means the material itself was not
    // found, and the item row is left as it is.
    if (q->IsEmpty())
        return;
    // If the form's company is 1 and the warehouse belongs to company 2, the refresh of all rows
    // keeps the row's present warehouse, while a single-row call takes the new one. Direct
    // application is assigned in both cases.
    const bool daEmpresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() == CodigoEmpresa;
    if (!todas || daEmpresa)
        Atribui("CodigoAlmoxarifado", q->FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value());
    Atribui("AplicacaoDireta", q->FieldByName(QStringLiteral("APLICACAO_DIRETA")).Value());
    // The user may change direct application only when the source gave 0; a 1 coming from the
    // order or the material is locked.
    tela.AplicacaoDiretaEditavel = Campo("AplicacaoDireta").AsInteger() == 0;
}

// The material button: a material without direct application becomes one
// when a purchase request of a linked order of the supplier asks for it.
void TDeParaMotor::AplicacaoDiretaSolicitacao()
{
    if (Memo_OrdemCompra.isEmpty())
        return;
    // This step can only switch direct application on; a row that already has 1 skips the query.
    if (Campo("AplicacaoDireta").AsInteger() == 0) {
        ValoresSQL valores{
            {QStringLiteral("CODIGO_MATERIAL"), rtl::StrToFloat(Campo("ProdutoPara").AsString().trimmed())},
            {QStringLiteral("CODIGO_FORNECEDOR"), codFornec}};
        // Requests are matched to orders through the purchase process they share, not through the
        // order lines. The condition on the linked orders appends its own values after the
        // material and the supplier.
        const QString sql =
            QStringLiteral(
                "SELECT COUNT(*) FROM KORDA_MAT.ORDEM_COMPRA O\n"
                "  JOIN KORDA_MAT.SOLICITACAO_COMPRA S\n"
                "    ON S.NUMERO_PROCESSO = O.NUMERO_PROCESSO AND S.ANO_PROCESSO = O.ANO_PROCESSO\n"
                " WHERE O.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND S.TIPO = 2\n"
                "   AND S.CODIGO_MATERIAL = :CODIGO_MATERIAL AND ") +
            CondicaoOrdens(Memo_OrdemCompra, QStringLiteral("O"), valores);
        // COUNT(*) returns one row even when nothing matches, so the first field can be read
        // without testing for an empty result.
        if (AbreSQL(sql, valores)->Fields(0).AsInteger() > 0)
            Atribui("AplicacaoDireta", 1);
    }
    // The field is read again, so this covers both a row that was already direct and one switched
    // on just above.
    if (Campo("AplicacaoDireta").AsInteger() == 1)
        geraDistribuicaoCustoOrdem(rtl::StrToFloat(Campo("ProdutoPara").AsString().trimmed()));
}

// Fills the cost grid for one material from the linked orders, one row per account and cost
// object. It leaves existing rows alone, so calling it again does not duplicate them.
void TDeParaMotor::geraDistribuicaoCustoOrdem(double Material)
{
    // Without a distribution grid the save apportions the orders itself.
    if (m_regras.CustosDasOrdensAoGravar)
        return;
    FiltraDistribuicao(Material);
    // The test comes after the filter so that it concerns this material; rows already there,
    // whether typed or generated, take precedence over the orders.
    if (!RxMDistribuicaoCusto.IsEmpty())
        return;
    ValoresSQL valores{{QStringLiteral("CODIGO_MATERIAL"), Material}};
    const QString ordens = CondicaoOrdens(Memo_OrdemCompra, QStringLiteral("I"), valores);
    // A line with direct application takes account and cost object from its own cost table, any
    // other line from its purchase request. RATEIO is the group's share of the sum over all
    // groups: totals of 300 and 100 give 0.75 and 0.25. With no linked order there are no groups
    // and no row is added.
    const auto q = AbreSQL(
        QStringLiteral(
            "SELECT X.CODIGO_MATERIAL, X.CODIGO_EMPENHO, E.DESCRICAO DESC_EMPENHO, X.CODIGO_OBJETO_CUSTO,\n"
            "       OC.DESCRICAO DESC_OBJETO_CUSTO, X.VALOR_TOTAL,\n"
            "       X.VALOR_TOTAL / SUM(X.VALOR_TOTAL) OVER () RATEIO\n"
            "  FROM (SELECT I.CODIGO_MATERIAL,\n"
            "               CASE WHEN I.APLICACAO_DIRETA = 1 THEN C.CODIGO_EMPENHO ELSE S.CODIGO_EMPENHO END "
            "CODIGO_EMPENHO,\n"
            "               CASE WHEN I.APLICACAO_DIRETA = 1 THEN C.CODIGO_OBJETO_CUSTO ELSE "
            "S.CODIGO_OBJETO_CUSTO END\n"
            "                 CODIGO_OBJETO_CUSTO,\n"
            "               SUM(I.VALOR_TOTAL) VALOR_TOTAL\n"
            "          FROM KORDA_MAT.ITEM_COMPRA I\n"
            "          LEFT JOIN KORDA_MAT.ITEM_COMPRA_CUSTO C ON C.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n"
            "          LEFT JOIN KORDA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n"
            "         WHERE I.CODIGO_MATERIAL = :CODIGO_MATERIAL AND ") +
            ordens +
            QStringLiteral(
                "\n         GROUP BY I.CODIGO_MATERIAL,\n"
                "               CASE WHEN I.APLICACAO_DIRETA = 1 THEN C.CODIGO_EMPENHO ELSE S.CODIGO_EMPENHO "
                "END,\n"
                "               CASE WHEN I.APLICACAO_DIRETA = 1 THEN C.CODIGO_OBJETO_CUSTO ELSE "
                "S.CODIGO_OBJETO_CUSTO END) X\n"
                "  LEFT JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = X.CODIGO_EMPENHO\n"
                "  LEFT JOIN KORDA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO"),
        valores);
    for (q->First(); !q->Eof(); q->Next())
        AdicionaRateio(*q);
}

// One cost row of the current item from a group of the orders: each amount
// of the item is shared by the group's ratio and rounded to the even cent on
// its own.
void TDeParaMotor::AdicionaRateio(db::Query& q)
{
    const double rateio = q.FieldByName(QStringLiteral("RATEIO")).AsFloat();
    // Reads the amount from the current item row, so the items must stay on the row being split
    // while this runs. A half cent goes to the even digit: 0.5 of 0.25 is 0.125 and becomes 0.12.
    const auto parte = [this, rateio](const char* campo) -> long double {
        return rtl::RoundTiesToEven(rateio * Campo(campo).AsFloat(), 2);
    };
    // The earlier generation shares the goods, discount, expenses and freight only.
    const long double impostos =
        m_regras.ComplementosItem ? parte("ValorIPI") + parte("VALOR_ICMS_ST_RETIDO") : 0.0L;
    // The discount is the only amount subtracted. With a ratio of 0.75, goods of 100, a discount
    // of 10 and freight of 4, the row gets 75.00 - 7.50 + 3.00 = 70.50.
    const long double valor = parte("ProdutoValor") - parte("DescontoItem") + parte("DespesasAcessorias") +
                              parte("ValorFrete") + impostos;
    db::MemDataset& d = RxMDistribuicaoCusto;
    d.Append();
    d.FieldByName(QStringLiteral("id_item")).SetValue(Campo("id_item").Value());
    d.FieldByName(QStringLiteral("ProdutoPara"))
        .SetAsString(q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString());
    d.FieldByName(QStringLiteral("CodigoAlmoxarifado")).SetValue(Campo("CodigoAlmoxarifado").Value());
    // Writing the code fires its change handler when the events are connected. The description is
    // written afterwards, so the text from the query is the one that remains; the cost object
    // below follows the same order.
    d.FieldByName(QStringLiteral("CodigoContaContabil"))
        .SetValue(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    d.FieldByName(QStringLiteral("ContaContabil"))
        .SetValue(q.FieldByName(QStringLiteral("DESC_EMPENHO")).Value());
    // Without a positive cost object the code is not written, so the field keeps what Append gave
    // it and its change handler does not run.
    if (q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsFloat() > 0)
        d.FieldByName(QStringLiteral("CodigoObjetoCusto"))
            .SetAsString(q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsString());
    d.FieldByName(QStringLiteral("ObjetoCusto"))
        .SetValue(q.FieldByName(QStringLiteral("DESC_OBJETO_CUSTO")).Value());
    d.FieldByName(QStringLiteral("Valor")).SetAsFloat(double(valor));
    // The post comes last because RxMDistribuicaoCustoBeforePost runs at this point and needs to
    // see the complete row, including Valor.
    d.Post();
}

// The save's apportionment: the cost split of direct orders' lines, else the
// purchase requests behind the lines, per account and cost object.
ConsultaDePara TDeParaMotor::AbreRateioOrdens(bool direta, double Material)
{
    // The material is bound first and CondicaoOrdens adds the order values to the same list, so
    // one list serves whichever query is chosen below.
    ValoresSQL valores{{QStringLiteral("CODIGO_MATERIAL"), Material}};
    const QString ordens = CondicaoOrdens(Memo_OrdemCompra, QStringLiteral("I"), valores);
    // The direct form sums the cost table's own values, and its inner join leaves out lines
    // without a cost row. The other form sums line totals and keeps lines without a request, which
    // form a group with no account or cost object and still take their share. The caller's
    // `direta` selects the form, not the ordemCompraDireta member.
    const QString origem =
        direta
            ? QStringLiteral("SELECT I.CODIGO_MATERIAL, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, "
                             "SUM(C.VALOR) VALOR_TOTAL\n"
                             "          FROM KORDA_MAT.ITEM_COMPRA_CUSTO C\n"
                             "          JOIN KORDA_MAT.ITEM_COMPRA I ON I.ID_ITEM_COMPRA = C.ID_ITEM_COMPRA\n"
                             "         WHERE I.CODIGO_MATERIAL = :CODIGO_MATERIAL AND ") +
                  ordens +
                  QStringLiteral(
                      "\n         GROUP BY I.CODIGO_MATERIAL, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO")
            : QStringLiteral("SELECT I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO, "
                             "SUM(I.VALOR_TOTAL) VALOR_TOTAL\n"
                             "          FROM KORDA_MAT.ITEM_COMPRA I\n"
                             "          LEFT JOIN KORDA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = "
                             "I.ID_ITEM_COMPRA\n"
                             "         WHERE I.CODIGO_MATERIAL = :CODIGO_MATERIAL AND ") +
                  ordens +
                  QStringLiteral(
                      "\n         GROUP BY I.CODIGO_MATERIAL, S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO");
    // Returns the open query, with the column names AdicionaRateio reads. RATEIO divides each
    // group by the total of all groups, so 600 and 200 give 0.75 and 0.25. Descriptions come
    // through LEFT JOINs, so a group without an account or cost object is kept and the shares
    // still cover the whole.
    return AbreSQL(
        QStringLiteral("SELECT X.CODIGO_MATERIAL, X.CODIGO_EMPENHO, E.DESCRICAO DESC_EMPENHO,\n"
                       "       X.CODIGO_OBJETO_CUSTO, OC.DESCRICAO DESC_OBJETO_CUSTO, X.VALOR_TOTAL,\n"
                       "       X.VALOR_TOTAL / SUM(X.VALOR_TOTAL) OVER () RATEIO\n"
                       "  FROM (") +
            origem +
            QStringLiteral(") X\n"
                           "  LEFT JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = X.CODIGO_EMPENHO\n"
                           "  LEFT JOIN KORDA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = "
                           "X.CODIGO_OBJETO_CUSTO"),
        valores);
}
