/*
 * Builds the cost distribution rows (account, cost object, value) of imported items and marks the
 * referenced documents of a CT-e. Rows reach RxMDistribuicaoCusto from freight totals, purchase
 * orders, the multi CT-e settings or the grid buttons, and the change routines look up the
 * descriptions for the codes entered. New rows copy their item fields from the current row of
 * RxMemoryData, so that dataset has to be positioned first. The automatic fillings switch off the
 * item filter that the grid display switches on.
 */
#include "module/framework/Excecao.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Dialogs.h"

// The cost distribution of direct-application items and of freight
// invoices, and the marking of the referenced documents.

namespace {

// Returns a writable field even for a const dataset, so the same helper serves both reading and
// filling.
db::Field& Coluna(const db::Dataset& d, const char* campo)
{
    return d.FieldByName(QString::fromUtf8(campo));
}

// Blank or non-integer text counts as 0, so " 42 " gives 42 and "" gives 0. This lets codes held
// as text be compared as numbers.
double Inteiro(const QString& texto)
{
    return double(rtl::StrToIntDef(texto.trimmed(), 0));
}

} // namespace

// Referenced documents -------------------------------------------------------------

TDeParaMotor::MarcaDocumento TDeParaMotor::cxGridDBTableView1CustomDrawCell()
{
    if (!EhCTe() || RxMemoryDocRelacionados.IsEmpty())
        return {};
    const db::Dataset& d = RxMemoryDocRelacionados;
    return MarcaDocumentoDe(int(Coluna(d, "NotaNaoEncontrada").AsInteger()), Coluna(d, "tipo_doc").AsString(),
                            Coluna(d, "situacao").AsString());
}

// The colour belongs to the row being asked about, but the panel flags and the label are members
// that are set here and not cleared. After one red row, a later row without problems gets the
// default colour and still reports pnlDocRefNaoEncontrado as true.
TDeParaMotor::MarcaDocumento TDeParaMotor::MarcaDocumentoDe(int NotaNaoEncontrada, const QString& tipo,
                                                            const QString& situacao)
{
    MarcaDocumento marca;
    if (!EhCTe())
        return marca;
    const QString naoFechada = QStringLiteral(
        "Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada");
    // The not-found flag is tested first and wins over the document type and status; the type then
    // only selects the message.
    if (NotaNaoEncontrada == 1) {
        marca.Cor = ui::clRed;
        pnlDocRefNaoEncontrado = true;
        lbDocRefNaoEncontrado =
            tipo == u"Não Encon." ? QStringLiteral("Documento Referenciado não encontrado") : naoFechada;
    } else if (tipo.startsWith(u'E') && situacao != u"F") {
        // A type starting with E is accepted only with status F; with another status it shares the
        // red colour and panel of a missing document.
        marca.Cor = ui::clRed;
        pnlDocRefNaoEncontrado = true;
        lbDocRefNaoEncontrado = naoFechada;
    } else if (tipo.startsWith(u'S') && situacao != u"I") {
        marca.Cor = ui::clBlue;
        pnlDocRefNaoEncontradoSaida = true;
    }
    marca.pnlDocRefNaoEncontrado = pnlDocRefNaoEncontrado;
    marca.pnlDocRefNaoEncontradoSaida = pnlDocRefNaoEncontradoSaida;
    marca.lbDocRefNaoEncontrado = lbDocRefNaoEncontrado;
    return marca;
}

// Appends one row for the item on which RxMemoryData currently stands, so the caller must position
// it. A null account or cost object leaves that column unset.
void TDeParaMotor::AdicionaCustoPrimeiroItem(const rtl::Variant& Conta, const rtl::Variant& Objeto,
                                             double Valor)
{
    db::MemDataset& d = RxMDistribuicaoCusto;
    d.Append();
    Coluna(d, "id_item").SetValue(Campo("id_item").Value());
    Coluna(d, "ProdutoPara").SetValue(Campo("ProdutoPara").Value());
    Coluna(d, "CodigoAlmoxarifado").SetValue(Campo("CodigoAlmoxarifado").Value());
    if (!Conta.isNull())
        Coluna(d, "CodigoContaContabil").SetValue(Conta);
    if (!Objeto.isNull())
        Coluna(d, "CodigoObjetoCusto").SetAsString(Objeto.toString());
    Coluna(d, "Valor").SetAsFloat(Valor);
    d.Post();
}

void TDeParaMotor::geraDistribuicaoCustoFrete()
{
    if (!q_CategoriaEntrada || q_CategoriaEntrada->IsEmpty() ||
        q_CategoriaEntrada->FieldByName(QStringLiteral("FRETE")).AsInteger() != 1 || RxMemoryData.IsEmpty())
        return;
    const db::Query& categoria = *q_CategoriaEntrada;
    // The freight is spread from the net value of all items together, not item by item.
    double total = 0;
    for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next())
        total += Campo("ProdutoValorLiquido").AsFloat();
    RxMDistribuicaoCusto.SetFiltered(false);
    // The sum loop ends past the last item. Going back to the first one matters because
    // AdicionaCustoPrimeiroItem copies its item fields from the current row.
    RxMemoryData.First();
    const rtl::Variant objeto = Coluna(categoria, "OBJETO_CUSTO_FRETE").Value();
    // Without an account taken from the referenced document, the whole total becomes a single row
    // on the category's own freight account. Ties round to the even cent, so 10.125 becomes 10.12.
    if (Coluna(categoria, "OBTER_CONTA_DOC_REFERENCIADO").AsInteger() == 0) {
        AdicionaCustoPrimeiroItem(Coluna(categoria, "EMPENHO_FRETE").Value(), objeto,
                                  rtl::RoundTiesToEven(total, 2));
        return;
    }
    // Only the current referenced document is used, and it must be of an E type because the query
    // below reads entry notes.
    if (RxMemoryDocRelacionados.IsEmpty() ||
        !Coluna(RxMemoryDocRelacionados, "tipo_doc").AsString().startsWith(u'E'))
        return;
    // PERC is the share of each note item in the note total. With a freight total of 200 and an
    // item of 30 in a note of 120, PERC is 25 and the row gets 50.00. The account comes from the
    // material's family and group within the company.
    const auto q = AbreSQL(
        QStringLiteral(
            "SELECT GC.CONTA_ESTOQUE, CC.CONTA, I.CODIGO_MATERIAL, I.VALOR_TOTAL,\n"
            "       I.VALOR_TOTAL / N.VALOR_TOTAL * 100 PERC, N.CHAVE_ACESSO_NFE, N.VALOR_TOTAL "
            "TOTAL_NOTA\n"
            "  FROM KORDA_MAT.NOTA_ENTRADA N\n"
            "  JOIN KORDA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
            "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
            "  JOIN KORDA_MAT.GRUPO_CONTA_CONTABIL GC\n"
            "    ON GC.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA\n"
            "   AND GC.CODIGO_GRUPO = M.CODIGO_GRUPO\n"
            "  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = GC.CONTA_ESTOQUE\n"
            " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND N.CODIGO_EMPRESA = "
            ":CODIGO_EMPRESA"),
        {{"SEQUENCIAL_NOTA_ENTRADA", Coluna(RxMemoryDocRelacionados, "sequencial_nota").Value()},
         {"CODIGO_EMPRESA", CodigoEmpresa}});
    for (q->First(); !q->Eof(); q->Next())
        AdicionaCustoPrimeiroItem(
            q->FieldByName(QStringLiteral("CONTA")).Value(), objeto,
            rtl::RoundTiesToEven(total * q->FieldByName(QStringLiteral("PERC")).AsFloat() / 100, 2));
}

// The distribution grid -------------------------------------------------------------

void TDeParaMotor::FiltraDistribuicao(double Material)
{
    m_filtroDistribuicao = Material;
    // The filter reads the member rather than the parameter, so a later call only has to change
    // m_filtroDistribuicao and refilter.
    RxMDistribuicaoCusto.OnFilterRecord = [this](db::Dataset& d, bool& aceita) {
        aceita = Inteiro(Coluna(d, "ProdutoPara").AsString()) == m_filtroDistribuicao;
    };
    if (RxMDistribuicaoCusto.Filtered())
        RxMDistribuicaoCusto.Refilter();
    else
        RxMDistribuicaoCusto.SetFiltered(true);
}

void TDeParaMotor::MostraDistribuicaoItem()
{
    // The empty test comes first so that no item field is read without a row. For an item without
    // direct application the filter stays as it was.
    tela.GBDistribuicao = !RxMemoryData.IsEmpty() && Campo("AplicacaoDireta").AsInteger() == 1;
    if (tela.GBDistribuicao)
        FiltraDistribuicao(Inteiro(Campo("ProdutoPara").AsString()));
}

void TDeParaMotor::BIncluirDistribuicaoClick()
{
    db::MemDataset& d = RxMDistribuicaoCusto;
    d.Append();
    // A zero value passes the check in RxMDistribuicaoCustoBeforePost as long as the row has no
    // account yet.
    Coluna(d, "Valor").SetAsFloat(0);
    Coluna(d, "id_item").SetValue(Campo("id_item").Value());
    // Carrying the item's ProdutoPara makes the new row match the filter of the item on display.
    Coluna(d, "ProdutoPara").SetValue(Campo("ProdutoPara").Value());
    Coluna(d, "CodigoAlmoxarifado").SetValue(Campo("CodigoAlmoxarifado").Value());
    d.Post();
}

void TDeParaMotor::BExcluirDistribuicaoClick()
{
    if (!RxMDistribuicaoCusto.IsEmpty())
        RxMDistribuicaoCusto.Delete();
}

void TDeParaMotor::cxGrid5DBCodigoContaContabilPropertiesButtonClick()
{
    // An empty result leaves the row untouched, without even entering edit mode.
    const QString conta = pesquisaCodigo(8);
    if (conta.isEmpty())
        return;
    // A row already being inserted or edited keeps its state; only browsing needs Edit before a
    // field can be written. The row is not posted here.
    if (RxMDistribuicaoCusto.State() == db::DataSetState::Browse)
        RxMDistribuicaoCusto.Edit();
    Coluna(RxMDistribuicaoCusto, "CodigoContaContabil").SetAsFloat(rtl::StrToFloat(conta));
}

void TDeParaMotor::cxGrid5DBCodObjetoCustoPropertiesButtonClick()
{
    const QString objeto = pesquisaCodigo(9);
    if (objeto.isEmpty())
        return;
    if (RxMDistribuicaoCusto.State() == db::DataSetState::Browse)
        RxMDistribuicaoCusto.Edit();
    Coluna(RxMDistribuicaoCusto, "CodigoObjetoCusto").SetAsString(objeto);
}

void TDeParaMotor::RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& f)
{
    // Blank and "0" both mean that no account was given, so there is nothing to look up.
    const QString codigo = f.AsString().trimmed();
    if (codigo.isEmpty() || codigo == u"0")
        return;
    // The account may belong to the company itself or to a company that lists it as a branch in
    // FILIAL.
    const auto q = AbreSQL(
        QStringLiteral("SELECT C.DESCRICAO FROM KORDA_FIS.CONTA_CONTABIL C\n"
                       " WHERE C.CONTA = :CONTA\n"
                       "   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                       "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL F\n"
                       "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"),
        {{"CONTA", f.AsFloat()}, {"CODIGO_EMPRESA", CodigoEmpresa}});
    // Both ways out raise, so the description below is written only for an account that was found.
    // The multi CT-e import gets the text in the exception, while the interactive case shows it
    // first and then aborts.
    if (q->IsEmpty()) {
        const QString texto = QStringLiteral("Conta Contábil não existe!");
        if (ImportacaoMultiCte)
            throw Excecao(texto);
        ui::MessageBox(PrefixoAvisos() + texto, TituloDistribuicao(), ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    if (RxMDistribuicaoCusto.State() == db::DataSetState::Browse)
        RxMDistribuicaoCusto.Edit();
    Coluna(RxMDistribuicaoCusto, "ContaContabil").SetAsString(q->Fields(0).AsString());
}

QString TDeParaMotor::TituloDistribuicao() const
{
    return m_regras.GravacaoComAvisos ? QStringLiteral("Distribuição de Custo")
                                      : QStringLiteral(".:: Informação ::.");
}

// Each of the two cost tables describes its own row: the working copy's
// change writing into the grid's current row would describe another row.
void TDeParaMotor::RxMDistribuicaoCustoCodigoObjetoCustoChange(db::MemDataset& d)
{
    // An empty table in browse state has no current row to read or edit.
    if (d.State() == db::DataSetState::Browse && d.IsEmpty())
        return;
    const QString codigo = Coluna(d, "CodigoObjetoCusto").AsString().trimmed();
    if (codigo.isEmpty())
        return;
    // Text that is not a number is searched as -1 instead of failing in the conversion.
    const auto q = AbreSQL(QStringLiteral("SELECT DESCRICAO FROM KORDA_GER.OBJETO_CUSTO\n"
                                          " WHERE CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO"),
                           {{"CODIGO_OBJETO_CUSTO", rtl::StrToFloatDef(codigo, -1)}});
    if (q->IsEmpty()) {
        const QString texto = QStringLiteral("Objeto de Custo não existe!");
        // Unlike the account lookup, this one also throws when saving with warnings is off, so the
        // message box needs both conditions.
        if (!m_regras.GravacaoComAvisos || ImportacaoMultiCte)
            throw Excecao(texto);
        ui::MessageBox(PrefixoAvisos() + texto, TituloDistribuicao(), ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    if (d.State() == db::DataSetState::Browse)
        d.Edit();
    Coluna(d, "ObjetoCusto").SetAsString(q->Fields(0).AsString());
}

// Refuses a zero value only once an account is set, which lets a freshly included row be posted
// and completed later.
void TDeParaMotor::RxMDistribuicaoCustoBeforePost()
{
    const db::Dataset& d = RxMDistribuicaoCusto;
    if (Coluna(d, "Valor").AsFloat() == 0 && Coluna(d, "CodigoContaContabil").AsFloat() > 0)
        throw Excecao(QStringLiteral("É necessário informar o Valor! "));
}

// Automatic fillings of the save ---------------------------------------------------

void TDeParaMotor::RateiaCustoOrdemCompra()
{
    // The filter has to go first: with it on, IsEmpty would see only one material's rows. Rows
    // that already exist for any item stop the automatic apportionment, so it neither duplicates
    // nor overrides them.
    RxMDistribuicaoCusto.SetFiltered(false);
    if (!RxMDistribuicaoCusto.IsEmpty() || Memo_OrdemCompra.isEmpty())
        return;
    // The loop moves the current item, so the position is kept here and restored afterwards if the
    // bookmark is still valid.
    const db::Bookmark atual = RxMemoryData.GetBookmark();
    for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next()) {
        if (Campo("AplicacaoDireta").AsInteger() != 1)
            continue;
        const auto q = AbreRateioOrdens(ordemCompraDireta == 1,
                                        rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0));
        for (q->First(); !q->Eof(); q->Next())
            AdicionaRateio(*q);
    }
    if (RxMemoryData.BookmarkValid(atual))
        RxMemoryData.GotoBookmark(atual);
}

// Creates one row, on the first item and with that item's own value, using the account and cost
// object set for the whole multi CT-e import. RxMemoryData stays on the first item afterwards.
void TDeParaMotor::GeraCustoMultiCte()
{
    if (!ImportacaoMultiCte || RxMemoryData.IsEmpty())
        return;
    RxMDistribuicaoCusto.SetFiltered(false);
    RxMemoryData.First();
    db::MemDataset& d = RxMDistribuicaoCusto;
    d.Append();
    Coluna(d, "id_item").SetValue(Campo("id_item").Value());
    Coluna(d, "ProdutoPara").SetValue(Campo("ProdutoPara").Value());
    Coluna(d, "CodigoAlmoxarifado").SetValue(Campo("CodigoAlmoxarifado").Value());
    Coluna(d, "CodigoContaContabil").SetAsFloat(MultiCte_CONTA);
    Coluna(d, "ContaContabil").SetAsString(MultiCte_DESCR_CONTA_CONTABIL_MC);
    // The cost object code is written only when positive. Going through qint64 gives plain digits,
    // so 1234567.0 is stored as "1234567".
    if (MultiCte_OBJETO_CUSTO > 0)
        Coluna(d, "CodigoObjetoCusto").SetAsString(QString::number(qint64(MultiCte_OBJETO_CUSTO)));
    Coluna(d, "ObjetoCusto").SetAsString(MultiCte_DESCR_OBJETO_CUSTO_MC);
    Coluna(d, "Valor").SetAsFloat(rtl::RoundTiesToEven(Campo("ProdutoValor").AsFloat(), 2));
    d.Post();
}
