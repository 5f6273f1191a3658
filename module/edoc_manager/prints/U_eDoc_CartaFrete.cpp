/*
 * Prints the freight letters of the ticked CT-e, as originals or as second copies, and logs the
 * printings that count. imprimeCartaFrete sorts the CT-e into key list 6 (not yet printed) and key
 * list 5 (already printed), opens one query per list, prints the first and passes the second to
 * reimprimirCartaFrete. Both routes end in imprime, which points the report and m_fonte at the
 * same query. The before-print handlers then read m_fonte to choose notices, titles and header.
 * Log rows go through a cached-update query whose insert and post events complete and send each
 * row.
 */
#include "module/edoc_manager/prints/U_eDoc_CartaFrete.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_GanchosFaturamento.h"
#include "module/edoc_manager/prints/U_eDoc_CartaFrete_SQL.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/WorkUnit.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/ConfirmCheckDialog.h"
#include "platform/ui/Dialogs.h"

#include <QImage>

namespace {

// Runs `f` however the scope is left, by return or by exception. `f` must hold a function and must
// not throw, since an exception leaving a destructor ends the program.
struct AoSair {
    std::function<void()> f;
    ~AoSair() { f(); }
};

QString campo(db::Dataset& d, const char* nome)
{
    return d.FieldByName(QString::fromLatin1(nome)).AsString();
}

} // namespace

TCartaFrete::TCartaFrete(db::Database* banco, TContextoCartaFrete contexto)
    : m_banco(banco)
    , m_contexto(std::move(contexto))
    , m_updImpressaoCartaFrete(std::make_unique<db::UpdateSql>())
    , m_Q_CartaFrete(std::make_unique<db::Query>(banco))
    , m_Q_CartaFreteImpressa(std::make_unique<db::Query>(banco))
    , m_qryImpressaocartaFrete(std::make_unique<db::Query>(banco))
{
    m_Q_CartaFrete->Name = QStringLiteral("Q_CartaFrete");
    // Both letter queries come from the same SQL builder and differ in the key list: 6 here for
    // letters not yet printed, 5 below for printed ones.
    m_Q_CartaFrete->SQL.SetText(carta_frete_sql::CartaFrete(6));
    m_Q_CartaFreteImpressa->Name = QStringLiteral("Q_CartaFreteImpressa");
    m_Q_CartaFreteImpressa->SQL.SetText(carta_frete_sql::CartaFrete(5));
    m_qryImpressaocartaFrete->Name = QStringLiteral("qryImpressaocartaFrete");
    m_qryImpressaocartaFrete->SQL.SetText(carta_frete_sql::ImpressaoCartaFrete());
    m_updImpressaoCartaFrete->InsertSQL.SetText(carta_frete_sql::InsereImpressaoCartaFrete());
    m_updImpressaoCartaFrete->ModifySQL.SetText(carta_frete_sql::ModificaImpressaoCartaFrete());
    m_updImpressaoCartaFrete->DeleteSQL.SetText(carta_frete_sql::ExcluiImpressaoCartaFrete());
    // With cached updates a Post only stores the row in memory. The update object supplies the
    // statements, and the AfterPost handler sends them to the database.
    m_qryImpressaocartaFrete->SetCachedUpdates(true);
    m_qryImpressaocartaFrete->SetUpdateObject(m_updImpressaoCartaFrete.get());
    m_qryImpressaocartaFrete->AfterInsert = [this](db::Dataset&) { qryImpressaocartaFreteAfterInsert(); };
    m_qryImpressaocartaFrete->AfterPost = [this](db::Dataset&) { qryImpressaocartaFreteAfterPost(); };
    m_DS_CartaFrete = std::make_unique<report::DatasetRowSource>(*m_Q_CartaFrete);
    m_dsCartaFreteImpressa = std::make_unique<report::DatasetRowSource>(*m_Q_CartaFreteImpressa);
    // Must be set before criaRelatorio, which gives it to the report as its first source.
    m_fonte = m_DS_CartaFrete.get();
    criaRelatorio();
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
TCartaFrete::~TCartaFrete() = default;

void TCartaFrete::imprimeCartaFrete(bool p_imprimir)
{
    // The key lists outlive a call, so both are emptied first; otherwise letters of an earlier run
    // would be printed again.
    LimpaClausulaIn(5);
    LimpaClausulaIn(6);
    m_contexto.habilitarBotoes(false);
    // Brings the buttons back on each way out, including the early return and any exception.
    const AoSair reabilita{[this] { m_contexto.habilitarBotoes(true); }};
    db::Query& selecao = m_contexto.selecionarCTe();
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), ui::mtWarning,
                       ui::mbOK);
        return;
    }
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // A CT-e issued in contingency prints in any state.
        if (campo(selecao, "SITUACAO") != u"A" &&
            selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1) {
            // Only this CT-e is left out, and the loop goes on with the next. For example,
            // FORMA_EMISSAO 1 with a situation other than "A" lands here, while another
            // FORMA_EMISSAO passes whatever its situation.
            ui::MessageDlg(QStringLiteral("O CT-e ") + campo(selecao, "NUMERO_DOCUMENTO") +
                               QStringLiteral(" Não esta com situação Autorizada! Por favor Verifique."),
                           ui::mtWarning, ui::mbOK);
            continue;
        }
        // Three CT-e with IMPRESSA 1, 0 and 1 put two keys in list 5 and one in list 6.
        InsereClausulaIn(selecao.FieldByName(QStringLiteral("IMPRESSA")).AsInteger() == 1 ? 5 : 6,
                         selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
    }
    // Closed and opened again so that the queries run with the keys just added. They stay open
    // afterwards, because geraNotaEntradaCartaFrete works on them.
    m_Q_CartaFreteImpressa->Close();
    m_Q_CartaFreteImpressa->Open();
    m_Q_CartaFrete->Close();
    m_Q_CartaFrete->Open();
    if (!m_Q_CartaFrete->IsEmpty()) {
        // An original: no draft mark left by an earlier second copy. A
        // letter counts as printed once its report went out without error.
        mostraSemValor(false);
        imprime(*m_DS_CartaFrete, p_imprimir);
        registraImpressoes(*m_Q_CartaFrete);
    }
    if (!m_Q_CartaFreteImpressa->IsEmpty())
        reimprimirCartaFrete(p_imprimir);
}

void TCartaFrete::reimprimirCartaFrete(bool p_imprimir)
{
    db::Query direito(m_banco);
    direito.SQL.SetText(carta_frete_sql::UsuarioSegundaVia());
    direito.ParamByName(QStringLiteral("USUARIO")).SetValue(rtl::Variant(UsuarioBanco().trimmed()));
    direito.Open();
    // No row means the user has no right to a real second copy: the draft is printed without a
    // question and without a log entry.
    if (direito.IsEmpty()) {
        mostraSemValor(true);
        imprimirCartaFreteImpressa(p_imprimir);
        return;
    }
    db::Query& cartas = *m_Q_CartaFreteImpressa;
    // Letters 12 and 15 appear in the question as "[12, 15]"; the mask drops any decimals of the
    // float.
    QStringList numeros;
    for (cartas.First(); !cartas.Eof(); cartas.Next())
        numeros << rtl::FormatFloat(QStringLiteral("#0"),
                                    cartas.FieldByName(QStringLiteral("NUMERO_CARTA_FRETE")).AsFloat());
    ui::ConfirmCheckDialog::Options pergunta;
    pergunta.caption = QStringLiteral("Reimpressão de Carta frete");
    pergunta.text = QStringLiteral("Carta Frete  Nº [") + numeros.join(QStringLiteral(", ")) +
                    QStringLiteral("] já impressa.") + u'\r' + QStringLiteral("Deseja reimprimir?");
    pergunta.checkCaption = QStringLiteral("Modo Rascunho.");
    // The box starts ticked, so a plain "yes" gives a draft; a real second copy requires unticking
    // it.
    bool rascunho = true;
    if (ui::ConfirmWithCheck(pergunta, rascunho) != ui::mrYes)
        return;
    mostraSemValor(rascunho);
    imprimirCartaFreteImpressa(p_imprimir);
    if (!rascunho)
        registraImpressoes(cartas);
}

// Leaves the draft mark as it was last set, so it has to be chosen with mostraSemValor beforehand.
void TCartaFrete::imprimirCartaFreteImpressa(bool p_imprimir)
{
    imprime(*m_dsCartaFreteImpressa, p_imprimir);
}

void TCartaFrete::imprime(report::DatasetRowSource& fonte, bool p_imprimir)
{
    // The report reads its own source while the before-print handlers read m_fonte, so both have
    // to change together.
    m_fonte = &fonte;
    m_ppCartaFrete->setSource(m_fonte);
    if (p_imprimir) {
        ImprimeDocumentoDireto(report::generate(*m_ppCartaFrete));
        return;
    }
    TF_Preview preview;
    F_Preview = &preview;
    // Declared after `preview` and therefore destroyed before it, so the global is cleared while
    // the form still exists.
    const AoSair limpa{[] { F_Preview = nullptr; }};
    preview.Execute(*m_ppCartaFrete);
}

void TCartaFrete::registraImpressoes(db::Query& cartas)
{
    db::WorkUnit unidade(*m_banco, QStringLiteral("CARTA_FRETE_IMPRESSAO"));
    for (cartas.First(); !cartas.Eof(); cartas.Next())
        registrarImpressaoCartaFrete(cartas.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).AsFloat());
    unidade.commit();
}

void TCartaFrete::registrarImpressaoCartaFrete(double sequencial_carta_frete)
{
    db::Query& q = *m_qryImpressaocartaFrete;
    // Opened once, with the first letter's number as parameter, and kept open; later letters are
    // appended to the same dataset.
    if (!q.Active()) {
        q.ParamByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE"))
            .SetValue(rtl::Variant(sequencial_carta_frete));
        q.Open();
    }
    // Append fires the AfterInsert handler, which fills user and date. The two keys follow here,
    // and Post then fires the handler that writes the row.
    q.Append();
    q.FieldByName(QStringLiteral("ID_CTE_CARTA_FRETE_EMISSAO"))
        .SetValue(rtl::Variant(ProximoSequencial(QStringLiteral("KORDA_FIS.SQ_CTE_CARTA_FRETE_EMISSAO"))));
    q.FieldByName(QStringLiteral("ID_CTE_CARTA_FRETE")).SetValue(rtl::Variant(sequencial_carta_frete));
    q.Post();
}

void TCartaFrete::qryImpressaocartaFreteAfterInsert()
{
    db::Query& q = *m_qryImpressaocartaFrete;
    q.FieldByName(QStringLiteral("USUARIO")).SetValue(rtl::Variant(UsuarioBanco()));
    q.FieldByName(QStringLiteral("DATA")).SetValue(rtl::Variant(DataHoraServidor()));
}

void TCartaFrete::qryImpressaocartaFreteAfterPost()
{
    // Sends the cached row, then clears it from the cache so that the next letter's ApplyUpdates
    // does not send it again. Called from registraImpressoes, this happens inside that method's
    // work unit.
    m_qryImpressaocartaFrete->ApplyUpdates();
    m_qryImpressaocartaFrete->CommitUpdates();
}

void TCartaFrete::mostraSemValor(bool mostrar)
{
    for (report::Label* l : {pplblSemValor1, pplblSemValor2, pplblSemValor3})
        l->visible = mostrar;
}

void TCartaFrete::mostraCodigoBarras(bool mostrar)
{
    for (report::BarcodeControl* b : codigosBarras)
        b->visible = mostrar;
}

// Sets the texts from the first letter of m_fonte. With a CIOT registration the three copies carry
// the same notice; without one each copy has its own, and the title's second line is empty.
void TCartaFrete::ppCartaFreteBeforePrint()
{
    db::Dataset& carta = m_fonte->dataset();
    carta.First();
    // Each print starts from the layout's header; the carrier's rule below
    // decides again.
    for (report::Control* c : cabecalho)
        c->visible = true;
    pplblcontrato->visible = true;
    for (report::Label* m : {ppMemo1, ppMemo2, ppMemo3})
        m->text.clear();
    const QString ciot = campo(carta, "REGISTRO_CIOT");
    if (!ciot.isEmpty()) {
        const QString aviso = QStringLiteral("A T E N Ç Ã O\nNÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS\n"
                                             "REGISTRO NO CIOT: ") +
                              ciot;
        for (report::Label* m : {ppMemo1, ppMemo2, ppMemo3})
            m->text = aviso;
        pplblcontrato->text = QStringLiteral("CONTRATO DE TRANSPORTES");
        ppLabel278->text = QStringLiteral("RODOVIÁRIO DE BENS");
    } else {
        ppMemo3->text = QStringLiteral(
            "A T E N Ç Ã O\nVALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS\nEM ATÉ 10 DIAS DA EMISSÃO");
        pplblcontrato->text = QStringLiteral("CARTA FRETE");
        ppMemo1->text = QStringLiteral(
            "A T E N Ç Ã O\nNO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,\nPLACA E DADOS DO MOTORISTA");
        ppLabel278->text.clear();
        ppMemo2->text = QStringLiteral("A T E N Ç Ã O\nNÃO VALE PARA RECEBIMENTO DE FRETE");
    }
    // Comes last because it may hide parts of the header that were made visible above.
    verificarCabecalhoCartaFrete();
}

void TCartaFrete::verificarCabecalhoCartaFrete()
{
    // The carrier is the one whose entity issued the letter's CT-e.
    db::Query q(m_banco);
    q.SQL.SetText(carta_frete_sql::RetirarCabecalho());
    q.ParamByName(QStringLiteral("ID_ENTIDADE"))
        .SetValue(m_fonte->dataset().FieldByName(QStringLiteral("EMITENTE_ID_ENTIDADE")).Value());
    q.Open();
    // A carrier without a row, or with another value than 1, keeps the full header.
    if (!q.IsEmpty() && q.FieldByName(QStringLiteral("RETIRAR_CABECALHO_CARTA_FRETE")).AsInteger() == 1)
        exibirCabecalhoCartaFrete();
}

// Reached only for a carrier that wants the header removed: the header then stays only on letters
// with a CIOT registration. The contract title is not in `cabecalho` and is hidden in both cases.
void TCartaFrete::exibirCabecalhoCartaFrete()
{
    const bool ciot = !campo(m_fonte->dataset(), "REGISTRO_CIOT").isEmpty();
    for (report::Control* c : cabecalho)
        c->visible = ciot;
    pplblcontrato->visible = false;
}

// Loads the logo when the first band with a visible logo prints. The tags are set before the
// attempt, so a failed load is not repeated for each letter; while the logo is hidden the tag
// stays 0 and a later print can still load it.
void TCartaFrete::ppDetailBand7BeforePrint()
{
    if (!ppLogoEmpresa->visible || ppLogoEmpresa->tag != 0)
        return;
    for (report::ImageControl* logo : {ppLogoEmpresa, ppLogoEmpresa1, ppLogoEmpresa2})
        logo->tag = 1;
    try {
        if (const std::unique_ptr<QImage> logo = LogotipoEmpresa())
            for (report::ImageControl* i : {ppLogoEmpresa, ppLogoEmpresa1, ppLogoEmpresa2})
                i->picture = *logo;
    } catch (const std::exception&) {
        // A letter without the logo still serves the driver.
    }
}

// The global function of the same name does the work; without the leading `::` the call would find
// this member instead.
void TCartaFrete::geraNotaEntradaCartaFrete()
{
    ::geraNotaEntradaCartaFrete(m_banco, *m_Q_CartaFrete, *m_Q_CartaFreteImpressa);
}
