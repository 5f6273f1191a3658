/*
 * Fills the item rows of an imported invoice once an entry category is given, and sets the form up
 * for that category. Leaving the category field loads the category's flags; the first category
 * accepted also has the layout object load the items through buscaDeParaCategoria. The mappers
 * append a row to RxMemoryData, write the supplier's side from the XML, and then the company's
 * side from mapping tables and import parameters or, while vImpostoEntradaAutomatico is on, from
 * tax rules. Icms, Ipi, Pis, Cofins and IdClassificacaoFiscal are members shared by these steps,
 * so each must be set before the look-up that reads it. old_Categoria equal to 0 means that no
 * items were loaded yet.
 */
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaConfereXml.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Node.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

// Line break inside the rule messages, and between an error prefix and its detail.
const QChar CR = u'\r';

// A code of a rule or mapping row as the grid's text columns hold it
// (2102, not "2102,0").
rtl::Variant Codigo(const rtl::Variant& v)
{
    // Null goes through as Null, so a look-up without a row (see Primeiro) reaches the column as
    // "no code" and not as a text.
    if (v.isNull())
        return rtl::Null;
    // Rounds to the nearest whole number, so 2102.0 gives "2102". A numeric column has no leading
    // zeros to keep (60 gives "60"), while a text column holding "060" goes through the last
    // return unchanged.
    if (v.type() == rtl::Variant::Type::Float || v.type() == rtl::Variant::Type::Int)
        return rtl::Variant(QString::number(std::llround(v.toFloat())));
    return rtl::Variant(v.toString());
}

// Removes every occurrence of "-1", not just a text that consists of it. The parameter is a copy,
// so a caller passing Icms.CST changes what the row shows while the member keeps its original text
// for the mapping look-up that follows.
QString SemMenosUm(QString codigo)
{
    return codigo.remove(QStringLiteral("-1"));
}

// The supplier's ICMS situation as the situation table keys it ("060"). The
// column is typed too: a number of more than three digits names no
// situation (and no integer conversion of it is tried).
QString CodigoSituacaoIcms(const QString& texto)
{
    // Text that is not a number counts as 0 and therefore ends as "000", not as an empty key.
    const double numero = rtl::StrToFloatDef(texto, 0);
    // Written as a negated range so that NaN is refused as well; every comparison with NaN is
    // false.
    if (!(numero >= 0 && numero < 1000))
        return {};
    // The cast drops decimals and the padding restores the width of the key: "60" gives "060", "0"
    // gives "000".
    return QString::number(int(numero)).rightJustified(3, u'0');
}

// Reads the row the query stands on, or gives Null when there is none, so that callers can write a
// mapping result without testing for an empty query first.
rtl::Variant Primeiro(db::Query& q, const char* coluna)
{
    return q.IsEmpty() ? rtl::Null : q.FieldByName(QString::fromUtf8(coluna)).Value();
}

} // namespace

// Read from the field's text on every call. Blanks around the number are dropped, and an empty or
// non-numeric text gives 0, which the callers treat as "no category given".
int TDeParaMotor::CategoriaEdit() const
{
    return rtl::StrToIntDef(CategoriaEntradaTexto.trimmed(), 0);
}

// Answers from the category row last loaded, not from the text in the field. The pointer test
// matters because the query does not exist until a first category is loaded; an unknown category
// leaves an empty query, which counts as no return.
bool TDeParaMotor::CategoriaDevolucao() const
{
    return q_CategoriaEntrada && !q_CategoriaEntrada->IsEmpty() &&
           q_CategoriaEntrada->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() == 1;
}

// A return entry is classed with the customer's value, any other entry with the supplier's. The
// result is an argument of the ICMS and PIS/COFINS rule searches and part of their cache keys.
int TDeParaMotor::Enquadramento() const
{
    return CategoriaDevolucao() ? EnquadramentoCliente : EnquadramentoFornecedor;
}

// Has to branch on the same test as Enquadramento, so that a rule message names the value the
// search really used.
QString TDeParaMotor::DescricaoEnquadramento() const
{
    return CategoriaDevolucao() ? EnquadramentoClienteDescricao : EnquadramentoFornecedorDescricao;
}

// The entry date as a day count with the time of day as its fraction; a missing date gives 0.
// Callers that compare whole days must drop the fraction themselves, as
// HabilitaDesabilitaImpostoEntradaAutomatico does.
double TDeParaMotor::DataEntradaDias() const
{
    return DataEntrada.isNull() ? 0 : DataEntrada.toDateTime();
}

// A missing date prints as nothing instead of as day zero of the calendar.
QString TDeParaMotor::EntradaTexto() const
{
    return DataEntrada.isNull() ? QString() : rtl::FormatDateTime(u"dd/mm/yyyy", DataEntrada.toDateTime());
}

// The hint stays on until both an entry date and a numeric category other than 0 are present.
void TDeParaMotor::AtualizaHintPreenchimento()
{
    tela.lbPreenchimento = DataEntrada.isNull() || CategoriaEdit() == 0;
}

// Category -------------------------------------------------------------------

void TDeParaMotor::edt_CategoriaEntradaExit()
{
    // Generations without category groups use a different, shorter exit. Below, the order is:
    // reset, load the category, load the items if this is the first category, then configure
    // columns and panels from the result.
    if (!m_regras.GruposCategoria) {
        SaidaCategoriaSemGrupos();
        return;
    }
    // Reset before anything can fail or be skipped: with category 0 or an unknown one, the
    // previous category's values must not remain. The first of them also decides the
    // ColunaNotaRemessa column further down.
    vRealizaApontamentoRetornoNotaRemessa = 0;
    vIdModalidadeTransporte = 0;
    const int categoria = CategoriaEdit();
    // Fetched before the items are mapped, because the rule messages raised during the mapping
    // quote this description.
    DescricaoCategoria =
        BuscaValorCampo(QStringLiteral("KORDA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {},
                        rtl::Variant(QString::number(categoria)))
            .toString();
    if (categoria > 0) {
        // Must come before buscaDeParaCategoria: mapping an item can turn this permission on
        // through a default PIS or COFINS rate, and clearing it afterwards would undo that.
        if (categoria != old_Categoria)
            permiteAlterarAliqPISCOFINS = false;
        q_CategoriaEntrada = AbreSQL(
            QStringLiteral(
                "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\", "
                "RELACIONAR_DOCUMENTOS,\n"
                "       DEVOLUCAO, NVL(DEVOLUCAO, 0) DEVOLUCAO_NVL, NVL(REALIZAR_APONTAMENTO_RET_REM, 0) "
                "REALIZAR_APONTAMENTO_RET_REM,\n"
                "       UTILIZA_QUANTIDADE_CAIXA, NOTA_COMPLEMENTO, NVL(SERVICOS, 0) SERVICOS, "
                "ID_MODALIDADE_TRANSPORTE,\n"
                "       NVL(SOLICITAR_BOLETIM_OCORRENCIA, 0) SOLICITAR_BOLETIM_OCORRENCIA,\n"
                "       NVL(CONTRATO_DESPESA, 0) CONTRATO_DESPESA, NVL(EXIGE_ORDEM_COMPRA_ANIMAIS, 0) "
                "EXIGE_ORDEM_COMPRA_ANIMAIS,\n"
                "       NVL(IMPRIME_NOTA_DEVOLUCAO, 0) IMPRIME_NOTA_DEVOLUCAO, NVL(FRETE, 0) FRETE, "
                "EMPENHO_FRETE,\n"
                "       OBJETO_CUSTO_FRETE, NVL(OBTER_CONTA_DOC_REFERENCIADO, 0) "
                "OBTER_CONTA_DOC_REFERENCIADO,\n"
                "       NVL(PERMITIR_TRANSP_INTERESTADUAL, 0) PERMITIR_TRANSP_INTERESTADUAL\n"
                "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
            {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        db::Query& q = *q_CategoriaEntrada;
        const auto coluna = [&q](const char* nome) {
            return q.FieldByName(QString::fromUtf8(nome)).AsInteger();
        };
        // Evaluated before the test for an unknown category, so the column is hidden even when the
        // exception follows. The IsEmpty check comes first because there is no row to read
        // otherwise.
        tela.ColunaQtdeXCPC = !q.IsEmpty() && coluna("UTILIZA_QUANTIDADE_CAIXA") == 1;
        // Raised before SetSeqCategoriaEntrada, so an unregistered code is not taken over as the
        // invoice's category and no items are loaded for it.
        if (q.IsEmpty())
            throw Excecao(QStringLiteral("Categoria de entrada não cadastrada"));
        SetSeqCategoriaEntrada(categoria);
        // Items are loaded only while old_Categoria is 0. Changing from category 5 to 7 later
        // keeps the rows as they are and refreshes just the flags, titles and groups.
        if (old_Categoria == 0)
            buscaDeParaCategoria();
        vRealizaApontamentoRetornoNotaRemessa = int(coluna("REALIZAR_APONTAMENTO_RET_REM"));
        vCategoriaServico = int(coluna("SERVICOS"));
        vIdModalidadeTransporte = int(coluna("ID_MODALIDADE_TRANSPORTE"));
        vPermiteTrasporteInterestadual = int(coluna("PERMITIR_TRANSP_INTERESTADUAL"));
        // Quantities open for editing on returns and on complementary invoices; either flag is
        // enough.
        tela.QuantidadesEditaveis = coluna("DEVOLUCAO") == 1 || coluna("NOTA_COMPLEMENTO") == 1;
        buscaCreditoCategoria(categoria, V_Categoria_CreditaICMS, V_Categoria_CreditaIPI);
        geraTitulosAutomaticos();
    }
    tela.ColunaNotaRemessa = vRealizaApontamentoRetornoNotaRemessa == 1;
    // What follows reads the current row's IcmsDe, so it needs at least one item. An ICMS
    // situation typed as "60" is searched as "060" through CodigoSituacaoIcms.
    if (!RxMemoryData.IsEmpty()) {
        const auto st = AbreSQL(
            QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO TIPO_TRIBUTACAO_ICMS, SUBSTITUICAO_TRIBUTARIA,\n"
                           "       CODIGO_TIPO_REDUCAO TIPO_REDUCAO_ICMS\n"
                           "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                           " WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA"),
            {{"CODIGO_SITUACAO_TRIBUTARIA", CodigoSituacaoIcms(Campo("IcmsDe").AsString())}});
        const std::int64_t tipo = Primeiro(*st, "TIPO_TRIBUTACAO_ICMS").toInt();
        const std::int64_t reducao = Primeiro(*st, "TIPO_REDUCAO_ICMS").toInt();
        // The reduction column is shown only for a situation of taxation type 1 that also has a
        // reduction type. Without a row in the table both numbers come from Null.
        tela.ColunaReducaoIcms = tipo == 1 && reducao != 0;
        const auto editando = [](const db::Dataset& d) {
            return d.State() == db::DataSetState::Edit || d.State() == db::DataSetState::Insert;
        };
        // A type 1 situation without reduction must not carry a percentage left from before, so it
        // is zeroed in the auxiliary table and in the item row. The state test is there because a
        // dataset field can be written only while its row is being edited or inserted.
        if (tipo == 1 && reducao == 0 && editando(RxMemoryDataAux)) {
            RxMemoryDataAux.FieldByName(QStringLiteral("ReducaoIcms")).SetAsFloat(0);
            Atribui("ReducaoIcms", 0.0);
        }
        // The order matters: limpaDadosCategoria sets the three group flags to 0 and
        // configuraGruposCategoria then raises those the category asks for. Swapped, the flags
        // would end at 0 with their panels still visible.
        limpaDadosCategoria();
        configuraGruposCategoria();
    }
    // Runs for category 0 too, so clearing the field brings the hint back.
    AtualizaHintPreenchimento();
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

// The earlier generation's exit: the items and the orders they name come
// with the first category; a later one only regenerates the automatic titles.
void TDeParaMotor::SaidaCategoriaSemGrupos()
{
    // With category 0 only the description and the hint are refreshed.
    const int categoria = CategoriaEdit();
    DescricaoCategoria =
        BuscaValorCampo(QStringLiteral("KORDA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {},
                        rtl::Variant(QString::number(categoria)))
            .toString();
    if (categoria > 0) {
        // The category query, the quantity mode and the items are all tied to the first category
        // that loads. CategoriaDevolucao later reads this same query.
        if (old_Categoria == 0) {
            q_CategoriaEntrada = AbreSQL(
                QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\", "
                               "RELACIONAR_DOCUMENTOS,\n"
                               "       DEVOLUCAO, NOTA_COMPLEMENTO, NVL(INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) "
                               "INFORMAR_QTDE_AUX_MOV_ESTOQUE\n"
                               "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                               " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
            if (q_CategoriaEntrada->IsEmpty()) {
                // If this call returns instead of raising, the focus request is recorded and Abort
                // leaves the method. old_Categoria is still 0 at that point, so the next exit from
                // the field tries the whole load again.
                AvisaOuLevanta(PrefixoCampos() + QStringLiteral("Categoria de entrada não cadastrada"),
                               QStringLiteral(".:: Informação ::."), ui::MB_ICONINFORMATION);
                FocoCategoria = true;
                rtl::Abort();
            }
            // Any value other than 0 makes retornaQtd hand back the converted quantity instead of
            // applying the purchase conversion factor.
            calcula_qtd =
                q_CategoriaEntrada->FieldByName(QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE")).AsFloat();
            SetSeqCategoriaEntrada(categoria);
            buscaDeParaCategoria();
            // Has to follow the item load, since the order numbers the items name are collected in
            // PedidosItens while each item is mapped.
            AtualizaOrdensCompra();
        }
        geraTitulosAutomaticos();
    }
    AtualizaHintPreenchimento();
}

// Drops everything chosen under the former category: title, contract, purchase orders, bulletins
// and animal orders. edt_CategoriaEntradaExit calls it right before the groups are configured
// anew.
void TDeParaMotor::limpaDadosCategoria()
{
    NumeroTitulo.clear();
    SeqTituloPagar = 0;
    LimpaContrato();
    RxMemoryOrdemCompra.EmptyTable();
    // Emptying the table posts no row, so the after-post handler is called directly to let it run
    // for the now empty order list.
    RxMemoryOrdemCompraAfterPost();
    RxMemoryBO.EmptyTable();
    RxMemoryOcAnimais.EmptyTable();
    solicita_boletim_ocorrencia = 0;
    contrato_despesa = 0;
    ordem_compra_animais = 0;
}

// Decides which group of fields the category shows. The animal purchase order wins over all
// others, then the occurrence bulletin, then the expense contract, and the ordinary purchase order
// is what remains. A category that asks for both a bulletin and an animal order ends with just the
// animal panel and solicita_boletim_ocorrencia at 0.
void TDeParaMotor::configuraGruposCategoria()
{
    // Needs the column to be part of the category query. The three flags read here are in the
    // select of edt_CategoriaEntradaExit but not in the shorter one of SaidaCategoriaSemGrupos.
    const auto flag = [this](const char* nome) {
        return q_CategoriaEntrada && !q_CategoriaEntrada->IsEmpty() &&
               q_CategoriaEntrada->FieldByName(QString::fromUtf8(nome)).AsInteger() == 1;
    };
    // The ordinary purchase order panel exists for NF-e only; for a CT-e it stays hidden in every
    // branch.
    const bool nfe = !EhCTe();
    solicita_boletim_ocorrencia = contrato_despesa = ordem_compra_animais = 0;
    tela.gbOrdemCompraAnimais = tela.gbContratoDespesas = tela.gbBoletimOcorrencia =
        tela.GRB_RegraFinanceira = false;
    tela.gbOrdemCompra = nfe;
    if (flag("SOLICITAR_BOLETIM_OCORRENCIA")) {
        solicita_boletim_ocorrencia = 1;
        tela.gbBoletimOcorrencia = true;
        tela.gbOrdemCompra = false;
        // The financial rule panel goes with the bulletin alone, and only from the configured
        // start of the new financial return.
        tela.GRB_RegraFinanceira = novaDevolucaoFinanceiraAtiva();
    } else if (flag("CONTRATO_DESPESA")) {
        tela.gbContratoDespesas = true;
        tela.gbOrdemCompra = false;
        contrato_despesa = 1;
    } else {
        tela.gbOrdemCompra = nfe;
    }
    // Evaluated last and apart from the chain above so that it can override whichever panel was
    // just opened.
    if (flag("EXIGE_ORDEM_COMPRA_ANIMAIS")) {
        tela.gbBoletimOcorrencia = tela.gbContratoDespesas = tela.gbOrdemCompra = tela.GRB_RegraFinanceira =
            false;
        tela.gbOrdemCompraAnimais = true;
        solicita_boletim_ocorrencia = 0;
        ordem_compra_animais = 1;
    } else {
        tela.gbOrdemCompraAnimais = false;
        ordem_compra_animais = 0;
    }
}

// True from the configured start onwards, the start moment itself included. Without a configured
// start or without an entry date the answer is no. Both sides keep their time of day in the
// comparison.
bool TDeParaMotor::novaDevolucaoFinanceiraAtiva()
{
    const rtl::Variant inicio = BuscaConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA"));
    return !inicio.isNull() && !DataEntrada.isNull() && DataEntradaDias() >= inicio.toDateTime();
}

void TDeParaMotor::buscaCreditoCategoria(double Categoria, int& CreditaICMS, int& CreditaIPI)
{
    // Both outputs are zeroed before the query, so an unknown category credits neither tax and
    // values from the previous category do not survive the early return.
    CreditaICMS = 0;
    CreditaIPI = 0;
    const auto q =
        AbreSQL(QStringLiteral("SELECT NVL(CREDITA_IPI, 0) CREDITA_IPI, NVL(CREDITA_ICMS, 0) CREDITA_ICMS\n"
                               "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                               " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                {{"SEQUENCIAL_CATEGORIA_ENTRADA", Categoria}});
    if (q->IsEmpty())
        return;
    CreditaIPI = int(q->FieldByName(QStringLiteral("CREDITA_IPI")).AsInteger());
    CreditaICMS = int(q->FieldByName(QStringLiteral("CREDITA_ICMS")).AsInteger());
}

void TDeParaMotor::HabilitaDesabilitaImpostoEntradaAutomatico()
{
    // Three conditions must hold: this generation supports the automatic tax, it is active, and
    // the entry is not earlier than the start day. The mappers read the resulting member to choose
    // between rules and mapping tables.
    vImpostoEntradaAutomatico = m_regras.ImpostoEntradaAutomatico && ImpostoEntradaAutoAtivo();
    if (vImpostoEntradaAutomatico) {
        vDataImpostoEntradaAutomatico = InicioImpostoEntradaAuto();
        // floor drops the time of day, so an entry at 45000.2 with a start at 45000.9 still counts
        // as the start day. A missing entry date is day 0 and so falls before any start after it,
        // which turns the automatic tax off.
        if (std::floor(DataEntradaDias()) < std::floor(vDataImpostoEntradaAutomatico.toDateTime()))
            vImpostoEntradaAutomatico = false;
    }
    tela.btnVisualizaRegrasImpostos = vImpostoEntradaAutomatico;
}

// Mapping lookup -------------------------------------------------------------

void TDeParaMotor::buscaDeParaCategoria()
{
    // Returning here leaves old_Categoria untouched, so a later exit with a valid category still
    // counts as the first one.
    const int categoria = CategoriaEdit();
    if (categoria <= 0 || !m_layout)
        return;
    // Marks the category as loaded before the load starts; the handler below takes the mark back
    // when the generation wants all items or none.
    old_Categoria = categoria;
    // One run: the items' look-ups answer once per distinct key.
    const TRodadaDePara rodada(m_consultas);
    // From here until the end of the scope, BuscaRegraDaRodada keeps the rules it finds and reuses
    // them for items with the same key.
    m_emRodada = true;
    // A destructor does the closing so that it happens on the normal path and on an exception
    // alike. Without it a failed load would leave stale rules in the map, and later searches would
    // go on answering from them.
    struct FimDaRodada {
        TDeParaMotor& m;
        ~FimDaRodada()
        {
            m.m_emRodada = false;
            m.m_regrasDaRodada.clear();
        }
    } fim{*this};
    // The items count as loaded only when all were: a lookup stopped midway
    // leaves no rows behind and the category can be given again, so an
    // invoice missing items cannot be saved.
    try {
        // The layout receives this object to work on, so the row, the tax groups and the rule
        // cache it touches are the members of this instance.
        m_layout->PreencheItens(Informacoes(), *this);
    } catch (...) {
        // A generation without this rule keeps the rows already posted and lets the exception
        // through.
        if (!m_regras.ItensTodosOuNenhum)
            throw;
        // The failure may have left a row appended but not posted. It is cancelled first, so that
        // EmptyTable works on a table that is not in the middle of an insert.
        if (RxMemoryData.State() != db::DataSetState::Browse)
            RxMemoryData.Cancel();
        RxMemoryData.EmptyTable();
        // Each mapped item appends its order number here; without the clearing, a second attempt
        // would list the orders of the first one again.
        PedidosItens.clear();
        // Back to 0, which is what both category exits test before they load items.
        old_Categoria = 0;
        throw;
    }
}

namespace {

// Finds the company's operation code for the supplier's CFOP under one category. The CFOP goes in
// as a number, and a missing or non-numeric one is searched as 0. The query comes back open, and
// empty when nothing is mapped, so callers read it through Primeiro.
ConsultaDePara NatOperacao(const QString& cfop, int categoria)
{
    return AbreSQL(
        QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO_PARA FROM KORDA_MAT.DEPARA_NATUREZA_OPERACAO\n"
                       " WHERE CODIGO_NATUREZA_OPERACAO_DE = :CODIGO_NATUREZA_OPERACAO_DE\n"
                       "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
        {{"CODIGO_NATUREZA_OPERACAO_DE", rtl::StrToIntDef(cfop, 0)},
         {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
}

// The situation is compared as text exactly as the tax group reader delivered it, with no padding
// and without SemMenosUm.
ConsultaDePara STIcmsPara(const QString& st, int categoria)
{
    return AbreSQL(QStringLiteral("SELECT CODIGO_ST_PARA FROM KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA\n"
                                  " WHERE CODIGO_ST_DE = :CODIGO_ST_DE\n"
                                  "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                   {{"CODIGO_ST_DE", st}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
}

// Here the key is normalised first: dots are removed and the code is padded to three digits, so
// "50" and "0.50" both search "050". The argument is a copy because remove works in place.
ConsultaDePara IPIPara(QString st, int categoria)
{
    return AbreSQL(
        QStringLiteral("SELECT CODIGO_SITUACAO_IPI_PARA FROM KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI\n"
                       " WHERE CODIGO_SITUACAO_IPI_DE = :CODIGO_SITUACAO_IPI_DE\n"
                       "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
        {{"CODIGO_SITUACAO_IPI_DE", st.remove(u'.').rightJustified(3, u'0')},
         {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
}

} // namespace

// Does not return: it ends in Abort or in an exception, and the AplicaRegra methods rely on that
// to write nothing from a missing rule. Either way out lands in Guarda, which decides whether the
// import goes on. A multi CT-e import takes the exception, so that no dialog interrupts the batch.
void TDeParaMotor::FalhaRegra(const QString& mensagem)
{
    if (m_regras.RegraAusenteContinua && !ImportacaoMultiCte) {
        ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    throw Excecao(mensagem);
}

// Product and description come from the current row, so ProdutoPara has to be written before the
// rules are applied. The remaining lines repeat values the search used, which tells the user what
// to register.
QString TDeParaMotor::MensagemRegraICMS() const
{
    return QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: ") +
           CR + u" Produto: " + Campo("ProdutoPara").AsString() + u" - " +
           Campo("ProdutoDescricao").AsString() + CR + u" Categoria: " + QString::number(CategoriaEdit()) +
           u" - " + DescricaoCategoria + CR + u" UF Origem: " + UF + CR + u" UF Destino: " + UfEmpresa + CR +
           u" Natureza: " + QString::number(NaturezaEstabelecimento) + CR + u" Enquadramento: " +
           DescricaoEnquadramento() + CR + u" Data Entrada: " + EntradaTexto();
}

QString TDeParaMotor::MensagemRegraIPI() const
{
    // The supplier's number is rounded just as AplicaRegraIPI rounds it for the search. A fiscal
    // classification of 0 in this text means that no material was found for the item.
    return QStringLiteral("Não foi encontrado uma Regra de impostos de IPI para entrada desse produto: ") +
           CR + u" Produto: " + Campo("ProdutoPara").AsString() + u" - " +
           Campo("ProdutoDescricao").AsString() + CR + u" Categoria: " + QString::number(CategoriaEdit()) +
           u" - " + DescricaoCategoria + CR + u" Fornecedor: " + QString::number(std::llround(IdEntidade)) +
           u" - " + NomeEmitente + CR + u" Data Entrada: " + EntradaTexto() + CR + u"Classificação Fiscal: " +
           QString::number(IdClassificacaoFiscal);
}

QString TDeParaMotor::MensagemRegraPISCOFINS() const
{
    return QStringLiteral(
               "Não foi encontrado uma Regra de impostos de PISCOFINS para entrada desse produto: ") +
           CR + u" Produto: " + Campo("ProdutoPara").AsString() + u" - " +
           Campo("ProdutoDescricao").AsString() + CR + u" Categoria: " + QString::number(CategoriaEdit()) +
           u" - " + DescricaoCategoria + CR + u" UF Origem: " + UF + CR + u" UF Destino: " + UfEmpresa + CR +
           u" Natureza: " + QString::number(NaturezaEstabelecimento) + CR + u" Enquadramento: " +
           DescricaoEnquadramento();
}

namespace {

// Each rule lookup answers for every error inside it under its own prefix:
// by raising it, or (a generation whose lookup goes on) by showing it and
// asking the form to close, the next step running as if it had passed.
template <class F> void Guarda(const QString& prefixo, bool continua, bool& fechar, F&& corpo)
{
    // In this mode nothing leaves the function, not even the Abort from FalhaRegra: the error is
    // shown, the close request is set, and the caller's next statement runs. Whatever corpo had
    // already written to the row stays there.
    if (continua && !ImportacaoMultiCte) {
        try {
            corpo();
        } catch (...) {
            ui::MessageDlg(prefixo + CR + ui::exceptionText(std::current_exception()), ui::mtError, ui::mbOK);
            fechar = true;
        }
        return;
    }
    // Here the error travels on with the prefix in front. Excecao has its own handler because its
    // text is read through mensagem(), while other standard exceptions give UTF-8 bytes through
    // what(). A thrown type outside these two passes unchanged.
    try {
        corpo();
    } catch (const Excecao& e) {
        throw Excecao(prefixo + CR + e.mensagem());
    } catch (const std::exception& e) {
        throw Excecao(prefixo + CR + QString::fromUtf8(e.what()));
    }
}

} // namespace

TRetornaRegra TDeParaMotor::BuscaRegraDaRodada(QString chave, const std::function<TRetornaRegra()>& busca)
{
    // Outside a run the search goes straight through. The map is emptied only when a run ends, so
    // an entry stored now would outlive a change made to the rules.
    if (!m_emRodada)
        return busca();
    // Ten items sharing category, classification and date cost one search instead of ten. The
    // stored result may also be one without a rule id; the callers check r[0] themselves each
    // time, so every such item still reports its missing rule.
    if (const auto it = m_regrasDaRodada.find(chave); it != m_regrasDaRodada.end())
        return it->second;
    // A look-up that raised keeps nothing: the next item runs it again.
    TRetornaRegra r = busca();
    // Stores a copy of the result and moves the key in, which is possible because chave is the
    // function's own copy and is not needed again.
    m_regrasDaRodada.emplace(std::move(chave), r);
    return r;
}

namespace {

// Builds the text under which a rule is kept for the run. Each argument that can change the search
// result must be listed here; an argument added to a search but not to its key would give one item
// the rule of another.
QString ChaveRegra(const char* imposto, std::initializer_list<QString> valores)
{
    // The tax name comes first because the three taxes share one map.
    QString chave = QString::fromUtf8(imposto);
    // The control character keeps neighbouring values apart: "1" and "23" would otherwise read the
    // same as "12" and "3".
    for (const QString& v : valores)
        chave += u'\x1f' + v;
    return chave;
}

// Seventeen significant digits reproduce a double exactly. With Qt's default of six, 45123.21 and
// 45123.24 would both become "45123.2" and share one cached rule.
QString Dias(double dias)
{
    return QString::number(dias, 'g', 17);
}

} // namespace

// Replaces the mapping tables for operation code, ICMS situation, rate and reduction. It expects
// IdClassificacaoFiscal and the current row's ProdutoPara to be set already. The numbers in r[...]
// are positions in TRetornaRegra, so they have to follow any change in the order in which
// BuscaRegraImpostoICMS fills it.
void TDeParaMotor::AplicaRegraICMS()
{
    Guarda(
        QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: "),
        m_regras.RegraAusenteContinua, FechamentoSolicitado, [this] {
            const int categoria = CategoriaEdit(), enquadramento = Enquadramento();
            const double entrada = DataEntradaDias();
            const TRetornaRegra r = BuscaRegraDaRodada(
                ChaveRegra("ICMS", {QString::number(categoria), UF, UfEmpresa,
                                    QString::number(NaturezaEstabelecimento), QString::number(enquadramento),
                                    QString::number(IdClassificacaoFiscal), Dias(entrada)}),
                [&] {
                    return BuscaRegraImpostoICMS(categoria, UF, UfEmpresa, NaturezaEstabelecimento,
                                                 enquadramento, IdClassificacaoFiscal, entrada);
                });
            // Checked before the first Atribui, so an item without a rule keeps the codes it had
            // instead of being half overwritten. The negated form refuses NaN along with zero and
            // negative ids.
            if (!(r[0].toFloat() > 0))
                FalhaRegra(MensagemRegraICMS());
            Atribui("id_parametro_imp_ent_ICMS", r[0]);
            Atribui("CfopPara", Codigo(r[8]));
            Atribui("IcmsPara", Codigo(r[9]));
            Atribui("AliquotaIcms", r[10]);
            // The second generation's CT-e takes no reduction from the rule.
            if (m_regras.ComplementosItem || !EhCTe())
                Atribui("ReducaoIcms", r[11]);
            if (m_regras.ComplementosItem)
                Atribui("FORMATO_ICMS_ST_RETIDO", r[25]);
        });
}

// Works like the ICMS rule but searches by the supplier itself, not by states: two suppliers in
// the same state can get different IPI rules. IdEntidade is held as a double and rounded once, for
// the key and the search together.
void TDeParaMotor::AplicaRegraIPI()
{
    Guarda(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de IPI: "),
           m_regras.RegraAusenteContinua, FechamentoSolicitado, [this] {
               const int categoria = CategoriaEdit(), entidade = int(std::llround(IdEntidade));
               const double entrada = DataEntradaDias();
               const TRetornaRegra r = BuscaRegraDaRodada(
                   ChaveRegra("IPI", {QString::number(categoria), QString::number(IdClassificacaoFiscal),
                                      QString::number(entidade), Dias(entrada)}),
                   [&] { return BuscaRegraImpostoIPI(categoria, IdClassificacaoFiscal, entidade, entrada); });
               if (!(r[0].toFloat() > 0))
                   FalhaRegra(MensagemRegraIPI());
               Atribui("id_parametro_imp_ent_IPI", r[0]);
               Atribui("IpiPara", Codigo(r[5]));
               Atribui("AliquotaIPI", r[6]);
           });
}

// One situation code serves both contributions and goes to CofinsPara, while the rates stay
// separate. Bases and amounts are not written here; the callers handle those.
void TDeParaMotor::AplicaRegraPISCOFINS()
{
    Guarda(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de PISCOFINS: "),
           m_regras.RegraAusenteContinua, FechamentoSolicitado, [this] {
               const int categoria = CategoriaEdit(), enquadramento = Enquadramento(),
                         entidade = int(std::llround(IdEntidade));
               const double entrada = DataEntradaDias();
               const TRetornaRegra r = BuscaRegraDaRodada(
                   ChaveRegra("PISCOFINS",
                              {QString::number(categoria), QString::number(IdClassificacaoFiscal),
                               QString::number(enquadramento), QString::number(entidade), Dias(entrada)}),
                   [&] {
                       return BuscaRegraImpostoPISCOFINS(categoria, IdClassificacaoFiscal, enquadramento,
                                                         entidade, entrada);
                   });
               if (!(r[0].toFloat() > 0))
                   FalhaRegra(MensagemRegraPISCOFINS());
               Atribui("id_parametro_imp_ent_PISCOFINS", r[0]);
               Atribui("CofinsPara", Codigo(r[8]));
               Atribui("AliquotaPis", r[9]);
               Atribui("AliquotaCofins", r[10]);
           });
}

// Runs the three taxes in turn for the CT-e mappers. Where Guarda shows errors and continues, a
// missing ICMS rule still lets IPI and PIS/COFINS be applied; where it raises, the remaining taxes
// are skipped.
void TDeParaMotor::AplicaRegras()
{
    AplicaRegraICMS();
    AplicaRegraIPI();
    AplicaRegraPISCOFINS();
    tela.btnVisualizaRegrasImpostos = true;
}

// Writes the supplier's half of the row and the net value derived from it. The caller must have
// appended the row beforehand, because the fields are assigned directly.
void TDeParaMotor::LadoFornecedorNFe(const xml::Node& det)
{
    // One walk over the product's elements (the first of each name counts,
    // as a lookup by name finds it) instead of a search per element.
    enum { cProd, xProd, qCom, uCom, vUnCom, vProd, vFrete, vDesc, vOutro, CFOP, Elementos };
    // The names stand in the order of the enum above; indice and the node array use the same
    // number for an element, so both lists must change together.
    static constexpr const char* kNomes[Elementos] = {"cProd", "xProd",  "qCom",  "uCom",   "vUnCom",
                                                      "vProd", "vFrete", "vDesc", "vOutro", "CFOP"};
    // The row's fields it writes, found once for the table.
    enum {
        ProdutoDe,
        ProdutoDescricao,
        id_item,
        ProdutoQtde,
        UnidadeMedida,
        ProdutoUnitario,
        ProdutoValor,
        ValorFrete,
        DescontoItem,
        DespesasAcessorias,
        CfopDe,
        ProdutoValorLiquido,
        Campos
    };
    static constexpr const char* kCampos[Campos] = {
        "ProdutoDe",     "ProdutoDescricao",   "id_item",      "ProdutoQtde",
        "UnidadeMedida", "ProdutoUnitario",    "ProdutoValor", "ValorFrete",
        "DescontoItem",  "DespesasAcessorias", "CfopDe",       "ProdutoValorLiquido"};
    // Ties the number of fields to the size of the member array. It does not check the order, so a
    // field added to the enum must go to the same position in kCampos.
    static_assert(Campos == std::tuple_size_v<decltype(m_camposFornecedor)>);
    // The pointers are fetched on the first item and reused for the rest. Testing slot 0 is enough
    // because the loop fills all of them together. They hold only as long as the table keeps the
    // same field objects.
    if (!m_camposFornecedor[0])
        for (int i = 0; i < Campos; ++i)
            m_camposFornecedor[std::size_t(i)] = &Campo(kCampos[i]);
    const auto campo = [this](int i) -> db::Field& { return *m_camposFornecedor[std::size_t(i)]; };

    // The element a name stands for, by its first bytes and then in full.
    const auto indice = [](const char* nome) {
        // One or two letters pick the single candidate and the full comparison settles it:
        // "vUnTrib" is tried as vUnCom and refused, "cEAN" is tried as cProd and refused. Reading
        // nome[1] is valid because nome[0] is a 'v' there, so at worst it is the terminator.
        int i = -1;
        switch (nome[0]) {
        case 'c':
            i = cProd;
            break;
        case 'x':
            i = xProd;
            break;
        case 'q':
            i = qCom;
            break;
        case 'u':
            i = uCom;
            break;
        case 'C':
            i = CFOP;
            break;
        case 'v':
            switch (nome[1]) {
            case 'U':
                i = vUnCom;
                break;
            case 'P':
                i = vProd;
                break;
            case 'F':
                i = vFrete;
                break;
            case 'D':
                i = vDesc;
                break;
            case 'O':
                i = vOutro;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return i >= 0 && std::strcmp(nome, kNomes[i]) == 0 ? i : -1;
    };
    // A slot that stays default-constructed stands for an element the product does not have; the
    // three readers below test for that.
    xml::Node e[Elementos];
    for (xml::Node c = det.child("prod").firstChild(); c; c = c.nextSibling())
        if (const int i = indice(c.name()); i >= 0 && !e[i])
            e[i] = c;
    const auto texto = [&e](int i) { return e[i] ? e[i].text() : QString(); };
    const auto presente = [&e](int i) { return e[i] && *e[i].rawText(); };
    // The decimals the document checks let through are read from the
    // element's own bytes, without a copy of their text.
    const auto numero = [&e, &texto](int i) {
        // An absent element is read as empty bytes. When LeDecimal refuses the bytes, NumeroXml
        // decides from the text, so both readers must agree on what a plain decimal means.
        double valor = 0;
        const char* bytes = e[i] ? e[i].rawText() : "";
        return confere_xml::LeDecimal(bytes, std::strlen(bytes), valor) ? rtl::Variant(valor)
                                                                        : NumeroXml(texto(i));
    };
    // An element left out keeps what the row holds.
    const auto numeroSe = [this, &campo, &presente, &numero](int destino, int i) {
        // An absent or empty element returns the number already in the row, and for discount and
        // expenses that number still enters the net value below.
        if (!presente(i))
            return campo(destino).AsFloat();
        rtl::Variant valor = numero(i);
        // Read before the move, because valor may no longer hold its number afterwards.
        const double lido = valor.toFloat();
        Atribui(campo(destino), std::move(valor));
        return lido;
    };
    Atribui(campo(ProdutoDe), texto(cProd));
    // A width of 0 means that the description is stored in full.
    Atribui(campo(ProdutoDescricao),
            m_regras.LarguraDescricao > 0 ? texto(xProd).left(m_regras.LarguraDescricao) : texto(xProd));
    Atribui(campo(id_item), NumeroItem(det));
    Atribui(campo(ProdutoQtde), numero(qCom));
    Atribui(campo(UnidadeMedida), texto(uCom));
    Atribui(campo(ProdutoUnitario), numero(vUnCom));
    const rtl::Variant valor = numero(vProd);
    // Passes a copy so that valor is still intact for the net calculation at the end.
    Atribui(campo(ProdutoValor), rtl::Variant(valor));
    numeroSe(ValorFrete, vFrete);
    const double desconto = numeroSe(DescontoItem, vDesc);
    const double despesas = numeroSe(DespesasAcessorias, vOutro);
    Atribui(campo(CfopDe), texto(CFOP));

    // The net value is product minus discount plus other expenses: 100 with a discount of 10 and
    // expenses of 5 gives 95. Freight is stored in its own column but not added here, and amounts
    // that are not positive are ignored.
    double liquido = valor.toFloat();
    if (desconto > 0)
        liquido -= desconto;
    if (despesas > 0)
        liquido += despesas;
    Atribui(campo(ProdutoValorLiquido), liquido);
}

int TDeParaMotor::NumeroItem(const xml::Node& det)
{
    // Plain digits are read from the attribute's bytes; anything else as
    // StrToIntDef reads it (blanks, a sign, hexadecimal, out of range: 0).
    const char* bytes = det.rawAttribute("nItem");
    const std::size_t tamanho = std::strlen(bytes);
    int item = 0;
    const auto [fim, erro] = std::from_chars(bytes, bytes + tamanho, item);
    // The whole attribute must be consumed: "12a" stops after two digits and goes to StrToIntDef,
    // which gives 0. A number too large for int sets erro and takes the same way out.
    if (tamanho > 0 && erro == std::errc() && fim == bytes + tamanho)
        return item;
    return rtl::StrToIntDef(det.attribute("nItem"), 0);
}

// Maps one NF-e product to one row. The material comes first because it sets the fiscal
// classification that the rules search by; then ICMS, IPI and PIS/COFINS each read their XML group
// and fill the company's side. When it returns, the tax group members still hold this item's
// values.
void TDeParaMotor::MapeiaItemNFe(const xml::Node& det)
{
    const int categoria = CategoriaEdit();
    const xml::Node prod = det.child("prod");
    const xml::Node imposto = det.child("imposto");
    const auto presente = [](const QString& t) { return !t.isEmpty(); };
    // Writes only what the document states; a text of "0" counts as stated, an empty one leaves
    // the column alone.
    const auto numeroSe = [this, &presente](const char* campo, const QString& texto) {
        if (presente(texto))
            Atribui(campo, NumeroXml(texto));
    };

    // The row stays open until the Post at the end. If a step in between raises,
    // buscaDeParaCategoria finds the unposted row and can cancel it.
    RxMemoryData.Append();
    LadoFornecedorNFe(det);
    if (m_regras.OrdensDosItens) {
        // Order numbers are cut to 15 characters and collected once per item, so an order named by
        // three items appears three times in the list.
        const QString pedido = prod.child("xPed").text();
        if (!pedido.isEmpty())
            PedidosItens << pedido.left(15);
    }

    // Comes before the material search because that search accepts any supplier registered under
    // the issuer's CGC. With several registrations it could return more than one row, and only the
    // first is read.
    if (m_regras.FornecedorUnicoPorCnpj)
        ConfereFornecedorUnico();
    const auto material =
        AbreSQL(QStringLiteral(
                    "SELECT MF.CODIGO_MATERIAL, M.NOME, MF.CODIGO_FORNECEDOR, M.ID_CLASSIFICACAO_FISCAL\n"
                    "  FROM KORDA_MAT.MATERIAL_FORNECEDOR MF\n"
                    "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
                    " WHERE MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR\n"
                    "   AND MF.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
                    "                                 WHERE F.CGC = :CGC)"),
                {{"CODIGO_MATERIAL_FORNECEDOR", prod.child("cProd").text()}, {"CGC", CNPJEmitente}});
    const bool temMaterial = !material->IsEmpty();
    if (temMaterial) {
        // Kept in a member because the ICMS, IPI and PIS/COFINS rule searches all use it.
        IdClassificacaoFiscal =
            int(material->FieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).AsInteger());
        Atribui("ProdutoPara", Codigo(material->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()));
    } else {
        // With no material for the supplier's code, the classification must go to 0; otherwise the
        // rule searches would use that of the previous item.
        IdClassificacaoFiscal = 0;
        for (const char* c : {"ProdutoPara", "DescricaoProdutoPara", "CodigoAlmoxarifado", "AplicacaoDireta"})
            Atribui(c, rtl::Null);
    }

    const auto natOperacao = NatOperacao(prod.child("CFOP").text(), categoria);

    // The reader is chosen by the generation's rules. Its result stays in the member and is used
    // again further down for the rates, bases and values.
    Icms = m_regras.LeICMSNFe(imposto.child("ICMS"));
    // The row shows the code without "-1", while the mapping search on the next line still uses
    // the text as it was read.
    Atribui("IcmsDe", SemMenosUm(Icms.CST));
    const auto stIcms = STIcmsPara(Icms.CST, categoria);
    const bool complementos = m_regras.ComplementosItem;
    // The rule writes CfopPara and IcmsPara itself; on the manual path the branch further down
    // takes them from the two mapping queries already opened.
    if (vImpostoEntradaAutomatico) {
        AplicaRegraICMS();
        tela.btnVisualizaRegrasImpostos = true;
    }
    // The rule does not supply the withheld ST amounts, so they come from the document even when
    // the tax is automatic.
    if (vImpostoEntradaAutomatico && complementos) {
        numeroSe("ALIQUOTA_ICMS_ST_RETIDO", Icms.AliquotaST);
        numeroSe("BASE_CALCULO_ICMS_ST_RETIDO", Icms.BaseST);
        numeroSe("ALIQUOTA_RED_ICMS_ST_RETIDO", Icms.ReducaoST);
        numeroSe("VALOR_ICMS_ST_RETIDO", Icms.ValorST);
    } else if (!vImpostoEntradaAutomatico) {
        tela.btnVisualizaRegrasImpostos = false;
        Atribui("CfopPara", Codigo(Primeiro(*natOperacao, "CODIGO_NATUREZA_OPERACAO_PARA")));
        Atribui("IcmsPara", Codigo(Primeiro(*stIcms, "CODIGO_ST_PARA")));
    }

    // Replaces the whole group, so values of the previous item do not carry over.
    Ipi = leGrupoIPI(imposto.child("IPI"));
    Atribui("IpiDe", SemMenosUm(Ipi.CST));
    // The header's IPI ends with the last item's, as the earlier form kept it.
    if (!complementos)
        ValorIPI = Ipi.Valor;
    const auto ipiPara = IPIPara(Ipi.CST, categoria);
    if (vImpostoEntradaAutomatico) {
        AplicaRegraIPI();
    } else {
        Atribui("IpiPara", Codigo(Primeiro(*ipiPara, "CODIGO_SITUACAO_IPI_PARA")));
        // The material test is needed because the query below reads its parameters from the
        // material row. ROWNUM sits outside the ordered subquery since Oracle numbers rows before
        // sorting them; inside, it would pick an arbitrary entry instead of the newest. Entries of
        // the same date are decided by the higher sequence number.
        if (Ipi.CST.isEmpty() && temMaterial && complementos) {
            // The latest entry of the material from this supplier under the
            // mapped nature decides.
            const auto ultimo = AbreSQL(
                QStringLiteral("SELECT * FROM (\n"
                               "SELECT IE.SITUACAO_TRIBUTARIA_IPI\n"
                               "  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
                               "  JOIN KORDA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = "
                               "NE.SEQUENCIAL_NOTA_ENTRADA\n"
                               " WHERE IE.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                               "   AND IE.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO\n"
                               "   AND NE.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                               " ORDER BY NE.DATA_ENTRADA DESC, NE.SEQUENCIAL_NOTA_ENTRADA DESC\n"
                               ") WHERE ROWNUM = 1"),
                {{"CODIGO_MATERIAL", material->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value()},
                 {"CODIGO_NATUREZA_OPERACAO",
                  Primeiro(*natOperacao, "CODIGO_NATUREZA_OPERACAO_PARA").toFloat()},
                 {"CODIGO_FORNECEDOR", material->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()}});
            // Without an earlier entry the code from the mapping table, written just above, stays.
            if (!ultimo->IsEmpty())
                Atribui("IpiPara", ultimo->Fields(0).Value());
        }
    }

    Cofins = leGrupoCOFINS(imposto.child("COFINS"));
    Atribui("CofinsDe", SemMenosUm(Cofins.CST));
    Pis = leGrupoPIS(imposto.child("PIS"));
    // Overwrites the value written two lines earlier, so the column ends with the PIS situation.
    // With ComplementosItem the mapping search reads this column back; the other generation
    // searches by Cofins.CST.
    Atribui("CofinsDe", SemMenosUm(Pis.CST));
    if (vImpostoEntradaAutomatico) {
        AplicaRegraPISCOFINS();
        tela.btnVisualizaRegrasImpostos = true;
    } else if (!complementos) {
        // The document's numbers are taken as they are; this generation has no default rates and
        // maps only the situation code.
        numeroSe("AliquotaCofins", Cofins.Aliquota);
        numeroSe("BaseCalculoCofins", Cofins.Base);
        numeroSe("ValorCofins", Cofins.Valor);
        numeroSe("AliquotaPis", Pis.Aliquota);
        numeroSe("BaseCalculoPIS", Pis.Base);
        numeroSe("ValorPIS", Pis.Valor);
        const auto pisCofins =
            AbreSQL(QStringLiteral("SELECT CODIGO_ST_PIS_COFINS_PARA FROM KORDA_MAT.DEPARA_ST_PIS_COFINS\n"
                                   " WHERE CODIGO_ST_PIS_COFINS_DE = :CODIGO_ST_PIS_COFINS_DE\n"
                                   "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                    {{"CODIGO_ST_PIS_COFINS_DE", Cofins.CST}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        Atribui("CofinsPara", Codigo(Primeiro(*pisCofins, "CODIGO_ST_PIS_COFINS_PARA")));
        tela.btnVisualizaRegrasImpostos = false;
    } else {
        // The document's numbers go in first so that the default rates further down can replace
        // them or use their base.
        numeroSe("AliquotaCofins", Cofins.Aliquota);
        numeroSe("BaseCalculoCofins", Cofins.Base);
        numeroSe("ValorCofins", Cofins.Valor);
        numeroSe("AliquotaPis", Pis.Aliquota);
        numeroSe("BaseCalculoPIS", Pis.Base);
        numeroSe("ValorPIS", Pis.Valor);
        // The code shown is the one looked up, and the one the save learns.
        const auto pisCofins =
            AbreSQL(QStringLiteral("SELECT D.CODIGO_ST_PIS_COFINS_PARA,\n"
                                   "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN "
                                   "S.ALIQUOTA_PIS_NAO_CUMULATIVA\n"
                                   "            ELSE S.ALIQUOTA_PIS_CUMULATIVA END ALIQ_PIS_DEFAULT,\n"
                                   "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN "
                                   "S.ALIQUOTA_COFINS_NAO_CUMULATIVA\n"
                                   "            ELSE S.ALIQUOTA_COFINS_CUMULATIVA END ALIQ_COFINS_DEFAULT\n"
                                   "  FROM KORDA_MAT.DEPARA_ST_PIS_COFINS D\n"
                                   "  LEFT JOIN KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S\n"
                                   "    ON S.CODIGO_SITUACAO_PIS_COFINS = D.CODIGO_ST_PIS_COFINS_PARA\n"
                                   "  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                   " WHERE D.CODIGO_ST_PIS_COFINS_DE = :CODIGO_ST_PIS_COFINS_DE\n"
                                   "   AND D.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                    {{"CODIGO_EMPRESA", CodigoEmpresa},
                     {"CODIGO_ST_PIS_COFINS_DE", Campo("CofinsDe").AsString()},
                     {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}});
        // The situation table is joined with LEFT JOIN, so a mapped code that is not registered
        // there still returns a row with its rates null. The rates are the non-cumulative ones
        // when the company's regime is 1 or not filled in, and the cumulative ones otherwise.
        if (!pisCofins->IsEmpty()) {
            const auto padrao = [&](const char* coluna, const char* aliquota, const char* base,
                                    const char* valor) {
                // A null or zero default leaves the document's rate, base and amount alone.
                const double a = pisCofins->FieldByName(QString::fromUtf8(coluna)).AsFloat();
                if (!(a > 0))
                    return;
                Atribui(aliquota, a);
                // The document's base is kept if it has one; otherwise the net value takes its
                // place. With a rate of 1.65, no base and a net value of 1000, the base becomes
                // 1000 and the amount 16.50.
                if (Campo(base).AsFloat() == 0)
                    Atribui(base, Campo("ProdutoValorLiquido").AsFloat());
                Atribui(valor, rtl::RoundTiesToEven(a * Campo(base).AsFloat() / 100, 2));
                // From here on the user may change the PIS and COFINS rates, until a different
                // category is given.
                permiteAlterarAliqPISCOFINS = true;
            };
            padrao("ALIQ_PIS_DEFAULT", "AliquotaPis", "BaseCalculoPIS", "ValorPIS");
            padrao("ALIQ_COFINS_DEFAULT", "AliquotaCofins", "BaseCalculoCofins", "ValorCofins");
            Atribui("CofinsPara",
                    Codigo(pisCofins->FieldByName(QStringLiteral("CODIGO_ST_PIS_COFINS_PARA")).Value()));
        } else {
            // Nothing is mapped for this situation and category, so the column is cleared instead
            // of keeping an earlier code.
            Atribui("CofinsPara", rtl::Null);
        }
    }

    // On the automatic path these columns are left out, because the rules have already written the
    // rates and the document's figures would overwrite them.
    if (!vImpostoEntradaAutomatico) {
        numeroSe("AliquotaIcms", Icms.Aliquota);
        numeroSe("AliquotaIcmsST", Icms.AliquotaST);
        numeroSe("AliquotaIPI", Ipi.Aliquota);
        numeroSe("ReducaoIcms", Icms.Reducao);
        numeroSe("BaseCalculoIcms", Icms.Base);
        numeroSe("BaseCalculoIcmsST", Icms.BaseST);
        numeroSe("BaseCalculoIPI", Ipi.Base);
        numeroSe("ValorIcms", Icms.Valor);
        numeroSe("ValorIcmsST", Icms.ValorST);
    }
    if (!vImpostoEntradaAutomatico && !complementos) {
        numeroSe("ValorIPI", Ipi.Valor);
        tela.btnVisualizaRegrasImpostos = false;
    }
    if (!vImpostoEntradaAutomatico && complementos) {
        numeroSe("VALOR_ICMS_ST_RETIDO", Icms.ValorST);
        numeroSe("ALIQUOTA_ICMS_ST_RETIDO", Icms.AliquotaST);
        numeroSe("ALIQUOTA_RED_ICMS_ST_RETIDO", Icms.ReducaoST);
        numeroSe("BASE_CALCULO_ICMS_ST_RETIDO", Icms.BaseST);
        Atribui("FORMATO_ICMS_ST_RETIDO",
                presente(Icms.ValorST) && Icms.ValorST != u"0" ? rtl::Variant(1) : rtl::Null);
        // Has to run after the default PIS/COFINS rates, which may take the net value as their
        // base. With a net value of 1000 and an IPI of 50, both bases are first set to 1000; then
        // the net value and the PIS base become 1050 and the COFINS base remains 1000.
        if (presente(Ipi.Valor)) {
            const double ipi = NumeroXml(Ipi.Valor).toFloat();
            Atribui("ValorIPI", ipi);
            Atribui("ProdutoValorLiquido", Campo("ProdutoValorLiquido").AsFloat() + ipi);
            // A manual IPI enters the PIS base only; the COFINS base stays
            // the document's.
            if (Campo("BaseCalculoPIS").AsFloat() != 0)
                Atribui("BaseCalculoPIS", Campo("BaseCalculoPIS").AsFloat() + ipi);
        }
        tela.btnVisualizaRegrasImpostos = false;
    }
    if (RxMemoryData.State() != db::DataSetState::Browse)
        RxMemoryData.Post();
}

// The ICMS the CT-e states wins over the import parameters: its base (the
// reduced one under ICMS20), rate, value and base reduction are stored.
void TDeParaMotor::IcmsDoDocumentoCTe()
{
    // A mapped situation that is not taxed keeps the zero rate its rule
    // set, whatever the document charged.
    if (!Campo("IcmsPara").AsString().trimmed().isEmpty() && !tela.AliquotaIcmsEditavel)
        return;
    // Each column is paired with a pointer to the text read from the document, so nothing is
    // copied. An element the document leaves out keeps what the import parameter or an earlier
    // step wrote, which is why callers run this after those steps.
    const std::pair<const char*, const QString*> textos[] = {{"AliquotaIcms", &Icms.Aliquota},
                                                             {"BaseCalculoIcms", &Icms.Base},
                                                             {"ValorIcms", &Icms.Valor},
                                                             {"ReducaoIcms", &Icms.Reducao}};
    for (const auto& [campo, texto] : textos)
        if (!texto->isEmpty())
            Atribui(campo, NumeroXml(*texto));
}

// Maps a whole CT-e to a single row called "FRETE" with quantity 1, so unit price, total and net
// value are all the service total. The company's side comes from the import parameter registered
// for the category and that description.
void TDeParaMotor::MapeiaFreteCTe(const xml::Node& inf)
{
    const int categoria = CategoriaEdit();
    const QString valor = inf.textAt("vPrest/vTPrest");
    const QString cfop = inf.textAt("ide/CFOP");
    RxMemoryData.Append();
    Atribui("ProdutoDe", QString());
    Atribui("id_item", 0);
    Atribui("ProdutoDescricao", QStringLiteral("FRETE"));
    Atribui("ProdutoUnitario", NumeroXml(valor));
    Atribui("ProdutoValor", NumeroXml(valor));
    // Copied from the column just written, since no discount or expense applies to freight.
    Atribui("ProdutoValorLiquido", Campo("ProdutoValor").Value());

    const auto importacao = AbreSQL(
        QStringLiteral("SELECT P.*, M.ID_CLASSIFICACAO_FISCAL\n"
                       "  FROM KORDA_MAT.PARAMETRO_IMPORT_XML_CTE P\n"
                       "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                       " WHERE P.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
                       "   AND UPPER(P.MATERIAL_DESCRICAO_DE) = :MATERIAL_DESCRICAO_DE"),
        {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}, {"MATERIAL_DESCRICAO_DE", QStringLiteral("FRETE")}});
    const auto col = [](db::Query& q, const char* nome) {
        return q.FieldByName(QString::fromUtf8(nome)).Value();
    };
    if (!importacao->IsEmpty()) {
        db::Query& p = *importacao;
        // Must be set before AplicaRegras, which searches by it.
        IdClassificacaoFiscal = int(col(p, "ID_CLASSIFICACAO_FISCAL").toInt());
        Atribui("ProdutoQtde", 1);
        Atribui("UnidadeMedida", col(p, "UNIDADE_MEDIDA"));
        Atribui("ProdutoPara", Codigo(col(p, "CODIGO_MATERIAL")));
        Atribui("DescricaoProdutoPara", col(p, "MATERIAL_DESCRICAO_DE"));
        Atribui("CfopDe", cfop);
        const auto natOperacao = NatOperacao(cfop, categoria);
        Icms = leGrupoICMSCTe(inf.child("imp"));
        Atribui("IcmsDe", SemMenosUm(Icms.CST));
        const auto stIcms = STIcmsPara(Icms.CST, categoria);
        if (vImpostoEntradaAutomatico) {
            AplicaRegras();
        } else {
            // The values go from weakest to strongest: the parameter's codes and rates first, then
            // a mapped situation if there is one, and last the figures stated in the document.
            Atribui("IcmsPara", Codigo(col(p, "CST_ICMS")));
            Atribui("IpiPara", Codigo(col(p, "CST_IPI")));
            Atribui("CofinsPara", Codigo(col(p, "CST_PIS_COFINS")));
            Atribui("AliquotaIPI", col(p, "ALIQUOTA_IPI"));
            Atribui("AliquotaPis", col(p, "ALIQUOTA_PIS"));
            Atribui("AliquotaCofins", col(p, "ALIQUOTA_COFINS"));
            Atribui("AliquotaIcms", col(p, "ALIQUOTA_ICMS"));
            Atribui("CfopPara", Codigo(Primeiro(*natOperacao, "CODIGO_NATUREZA_OPERACAO_PARA")));
            // Tested explicitly instead of going through Primeiro, because a Null here would erase
            // the situation the parameter has just given.
            if (!stIcms->IsEmpty())
                Atribui("IcmsPara", Codigo(col(*stIcms, "CODIGO_ST_PARA")));
            // Has to come after IcmsPara is final and after the parameter's rate is written: it
            // reads the first to decide and overwrites the second.
            IcmsDoDocumentoCTe();
            tela.btnVisualizaRegrasImpostos = false;
        }
    } else {
        const auto parametros = AbreSQL(
            QStringLiteral("SELECT P.*, REPLACE(M.NOME, 'Ç', 'C') DESCRICAO_MATERIAL, M.APLICACAO_DIRETA,\n"
                           "       M.ID_CLASSIFICACAO_FISCAL\n"
                           "  FROM KORDA_MAT.PARAMETRO_IMPORT_XML_CTE P\n"
                           "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                           " WHERE P.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
                           "   AND P.MATERIAL_DESCRICAO_DE = :MATERIAL_DESCRICAO_DE"),
            {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria},
             {"MATERIAL_DESCRICAO_DE", QStringLiteral("FRETE")}});
        db::Query& p = *parametros;
        const bool temParametro = !p.IsEmpty();
        Atribui("ProdutoQtde", 1);
        if (temParametro) {
            IdClassificacaoFiscal = int(col(p, "ID_CLASSIFICACAO_FISCAL").toInt());
            Atribui("UnidadeMedida", col(p, "UNIDADE_MEDIDA"));
            Atribui("ProdutoPara", Codigo(col(p, "CODIGO_MATERIAL")));
            Atribui("DescricaoProdutoPara", col(p, "DESCRICAO_MATERIAL"));
            Atribui("AplicacaoDireta", col(p, "APLICACAO_DIRETA"));
        } else {
            IdClassificacaoFiscal = 0;
            for (const char* c : {"UnidadeMedida", "ProdutoPara", "DescricaoProdutoPara", "AplicacaoDireta"})
                Atribui(c, rtl::Null);
        }
        Atribui("CfopDe", cfop);
        const auto natOperacao = NatOperacao(cfop, categoria);
        Icms = leGrupoICMSCTe(inf.child("imp"));
        Atribui("IcmsDe", SemMenosUm(Icms.CST));
        const auto stIcms = STIcmsPara(Icms.CST, categoria);
        Atribui("IpiDe", Ipi.CST);
        // Searched with the situation held before the branches below replace Ipi, so moving this
        // line further down would change the key.
        const auto ipiPara = IPIPara(Ipi.CST, categoria);
        if (vImpostoEntradaAutomatico) {
            AplicaRegras();
            // The PIS/COFINS rule supplies a situation and rates but no amounts, so bases and
            // values are set to zero here.
            for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
                Atribui(c, 0.0);
            Pis.CST.clear();
        } else {
            Atribui("CfopPara", Codigo(Primeiro(*natOperacao, "CODIGO_NATUREZA_OPERACAO_PARA")));
            if (!stIcms->IsEmpty()) {
                Atribui("IcmsPara", Codigo(col(*stIcms, "CODIGO_ST_PARA")));
            } else if (temParametro) {
                Atribui("IcmsPara", Codigo(col(p, "CST_ICMS")));
                // The parameter's rate stands in only for a document that
                // states none.
                if (Icms.Aliquota.isEmpty())
                    Icms.Aliquota = col(p, "ALIQUOTA_ICMS").toString();
            } else {
                Atribui("IcmsPara", rtl::Null);
            }
            if (temParametro) {
                Ipi.Aliquota = col(p, "ALIQUOTA_IPI").toString();
                Ipi.Base = Ipi.Valor = QStringLiteral("0");
                Ipi.CST = col(p, "CST_IPI").toString();
            } else {
                // The text is "0" and not empty on purpose of effect: AtribuiValoresLidos skips
                // empty texts, so only a stated zero clears the columns.
                Ipi.Aliquota = Ipi.Base = Ipi.Valor = QStringLiteral("0");
                Ipi.CST = QStringLiteral("053");
            }
            if (!ipiPara->IsEmpty())
                Atribui("IpiPara", Codigo(col(*ipiPara, "CODIGO_SITUACAO_IPI_PARA")));
            else if (temParametro)
                Atribui("IpiPara", Codigo(col(p, "CST_IPI")));
            Cofins.CST.clear();
            Pis.CST.clear();
            for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
                Atribui(c, 0.0);
            Atribui("CofinsDe", rtl::Null);
            Atribui("AliquotaCofins", temParametro ? col(p, "ALIQUOTA_COFINS") : rtl::Variant(0.0));
            Atribui("AliquotaPis", temParametro ? col(p, "ALIQUOTA_PIS") : rtl::Variant(0.0));
            Atribui("CofinsPara", temParametro ? Codigo(col(p, "CST_PIS_COFINS")) : rtl::Null);
            AtribuiValoresLidos();
            IcmsDoDocumentoCTe();
            tela.btnVisualizaRegrasImpostos = false;
        }
    }
    // Zeroes for both branches the three amounts an NF-e product can carry but this row does not
    // take from the CT-e.
    for (const char* c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"})
        Atribui(c, 0.0);
    Atribui("UnidadeMedida", rtl::Null);
    if (RxMemoryData.State() != db::DataSetState::Browse)
        RxMemoryData.Post();
}

// The rates, bases and values of ICMS, ST and IPI as the groups read them;
// an output left empty leaves its column.
void TDeParaMotor::AtribuiValoresLidos()
{
    // Icms and Ipi outlive the row, so the caller must have refreshed both for the current one;
    // otherwise the previous row's texts would be written again.
    const std::pair<const char*, const QString*> textos[] = {{"AliquotaIcms", &Icms.Aliquota},
                                                             {"AliquotaIcmsST", &Icms.AliquotaST},
                                                             {"AliquotaIPI", &Ipi.Aliquota},
                                                             {"BaseCalculoIcms", &Icms.Base},
                                                             {"BaseCalculoIcmsST", &Icms.BaseST},
                                                             {"BaseCalculoIPI", &Ipi.Base},
                                                             {"ValorIcms", &Icms.Valor},
                                                             {"ValorIcmsST", &Icms.ValorST},
                                                             {"ValorIPI", &Ipi.Valor}};
    for (const auto& [campo, texto] : textos)
        if (!texto->isEmpty())
            Atribui(campo, NumeroXml(*texto));
}

// Second generation: one row per service component, its own side from the
// category's CT-e parameter of the component's name.
void TDeParaMotor::MapeiaComponenteCTe(const xml::Node& inf, const QString& Descricao, const QString& Valor,
                                       int Indice)
{
    // With a parameter for the component's name the row is completed and posted in the first
    // block, which then returns; without one, the code after it fills the row from mapping tables,
    // rules and zeros.
    const int categoria = CategoriaEdit();
    const QString cfop = inf.textAt("ide/CFOP");
    const auto col = [](db::Query& q, const char* nome) {
        return q.FieldByName(QString::fromUtf8(nome)).Value();
    };
    RxMemoryData.Append();
    Atribui("ProdutoDe", QString());
    // Indice numbers the row, as the component has no item number of its own like an NF-e product.
    Atribui("id_item", Indice);
    Atribui("ProdutoDescricao",
            m_regras.LarguraDescricao > 0 ? Descricao.left(m_regras.LarguraDescricao) : Descricao);
    Atribui("ProdutoUnitario", NumeroXml(Valor));
    Atribui("ProdutoValor", NumeroXml(Valor));
    Atribui("ProdutoValorLiquido", Campo("ProdutoValor").Value());
    Atribui("ProdutoQtde", 1);
    Atribui("CfopDe", cfop);

    // Compared in upper case on both sides, so "Frete Valor" finds "FRETE VALOR". The full
    // description is searched, even when LarguraDescricao cut the one stored in the row.
    const auto parametro = AbreSQL(
        QStringLiteral(
            "SELECT P.CODIGO_MATERIAL, P.MATERIAL_DESCRICAO_DE, P.UNIDADE_MEDIDA, P.CST_ICMS, "
            "P.ALIQUOTA_ICMS,\n"
            "       P.CST_IPI, P.ALIQUOTA_IPI, P.CST_PIS_COFINS, P.ALIQUOTA_PIS, P.ALIQUOTA_COFINS,\n"
            "       M.ID_CLASSIFICACAO_FISCAL\n"
            "  FROM KORDA_MAT.PARAMETRO_IMPORT_XML_CTE P\n"
            "  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
            " WHERE P.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
            "   AND UPPER(P.MATERIAL_DESCRICAO_DE) = :MATERIAL_DESCRICAO_DE"),
        {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}, {"MATERIAL_DESCRICAO_DE", Descricao.toUpper()}});
    const auto natOperacao = NatOperacao(cfop, categoria);
    // A lambda so that the mapping is read only on the manual paths; with automatic tax the rule
    // supplies CfopPara.
    const auto cfopPara = [&] { return Codigo(Primeiro(*natOperacao, "CODIGO_NATUREZA_OPERACAO_PARA")); };

    if (!parametro->IsEmpty()) {
        db::Query& p = *parametro;
        IdClassificacaoFiscal = int(col(p, "ID_CLASSIFICACAO_FISCAL").toInt());
        Atribui("UnidadeMedida", col(p, "UNIDADE_MEDIDA"));
        Atribui("ProdutoPara", Codigo(col(p, "CODIGO_MATERIAL")));
        // The parameter's own description stands for the material's name.
        Atribui("DescricaoProdutoPara", col(p, "MATERIAL_DESCRICAO_DE"));
        Icms = leGrupoICMSCTe200(inf.child("imp"));
        Atribui("IcmsDe", SemMenosUm(Icms.CST));
        // Written before the choice between rules and mapping, so they act as the starting values:
        // a rule that is found replaces them, and one that fails in the mode that continues leaves
        // them standing.
        Atribui("IcmsPara", Codigo(col(p, "CST_ICMS")));
        Atribui("IpiPara", Codigo(col(p, "CST_IPI")));
        Atribui("CofinsPara", Codigo(col(p, "CST_PIS_COFINS")));
        Atribui("AliquotaIPI", col(p, "ALIQUOTA_IPI"));
        Atribui("AliquotaPis", col(p, "ALIQUOTA_PIS"));
        Atribui("AliquotaCofins", col(p, "ALIQUOTA_COFINS"));
        Atribui("AliquotaIcms", col(p, "ALIQUOTA_ICMS"));
        if (vImpostoEntradaAutomatico) {
            AplicaRegras();
        } else {
            Atribui("CfopPara", cfopPara());
            const auto stIcms = STIcmsPara(Icms.CST, categoria);
            // A mapping for this category wins over the parameter's situation; without one, the
            // parameter's stays.
            if (!stIcms->IsEmpty())
                Atribui("IcmsPara", Codigo(col(*stIcms, "CODIGO_ST_PARA")));
            tela.btnVisualizaRegrasImpostos = false;
        }
        PostaSeEditando();
        // The row came from Append and may still be in Insert state after the call above; it is
        // posted here so that the early return does not leave it open.
        if (RxMemoryData.State() == db::DataSetState::Insert)
            RxMemoryData.Post();
        return;
    }

    // No parameter means no material, so the classification of the previous component must not
    // reach the rule searches.
    IdClassificacaoFiscal = 0;
    Icms = leGrupoICMSCTe200(inf.child("imp"));
    Atribui("IcmsDe", SemMenosUm(Icms.CST));
    // The IPI situation is the one the previous row left (none for the
    // first), or the untaxed service's own.
    if (m_regras.IpiCTeSemParametro053)
        Ipi.CST = QStringLiteral("053");
    Atribui("IpiDe", Ipi.CST);
    const auto ipiPara = IPIPara(Ipi.CST, categoria);
    if (vImpostoEntradaAutomatico) {
        AplicaRegras();
        // The rules bring rates only; the amounts are set to zero.
        for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
            Atribui(c, 0.0);
    } else {
        Atribui("CfopPara", cfopPara());
        Atribui("IcmsPara", Codigo(Primeiro(*STIcmsPara(Icms.CST, categoria), "CODIGO_ST_PARA")));
        // Set after ipiPara was opened, so the new code does not affect this row's mapping; it is
        // what the next component without a parameter starts from.
        Ipi.CST = QStringLiteral("053");
        Ipi.Aliquota = Ipi.Base = Ipi.Valor = QStringLiteral("0");
        // Without a mapping the column is left as it is and not set to Null.
        if (!ipiPara->IsEmpty())
            Atribui("IpiPara", Codigo(col(*ipiPara, "CODIGO_SITUACAO_IPI_PARA")));
        Atribui("CofinsDe", rtl::Null);
        Atribui("CofinsPara", rtl::Null);
        for (const char* c : {"AliquotaCofins", "AliquotaPis", "BaseCalculoCofins", "ValorCofins",
                              "BaseCalculoPIS", "ValorPIS"})
            Atribui(c, 0.0);
        // Writes the document's ICMS and, because Ipi now holds "0" texts, zeros for the IPI rate,
        // base and value.
        AtribuiValoresLidos();
        tela.btnVisualizaRegrasImpostos = false;
    }
    for (const char* c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"})
        Atribui(c, 0.0);
    Atribui("UnidadeMedida", rtl::Null);
    if (RxMemoryData.State() != db::DataSetState::Browse)
        RxMemoryData.Post();
}

double TDeParaMotor::retornaQtd(const QString& unidade, double qtdeConvertida, double produtoQtde,
                                double codigoMaterial)
{
    // With the auxiliary quantity in use, the caller's converted figure is returned untouched.
    // Otherwise it is ignored and the database's purchase factor for this material and unit
    // multiplies the document's quantity: a factor of 12 and 3 boxes give 36.
    if (calcula_qtd != 0)
        return qtdeConvertida;
    return PrimeiroValor(
               QStringLiteral(
                   "SELECT KORDA_MAT.F_FATOR_CONVERSAO_COMPRA(:MATERIAL, :UNIDADE) FATOR FROM DUAL"),
               {{"MATERIAL", codigoMaterial}, {"UNIDADE", unidade}})
               .toFloat() *
           produtoQtde;
}
