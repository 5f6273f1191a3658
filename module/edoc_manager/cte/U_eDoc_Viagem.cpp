// The trip work of the web-API manager window: the trip tab of a load
// list and its cursor, the screen prepared on a tab change, the undo of
// trip CT-e invoicing, the CT-e key lists of the grids, and the
// cargo-insurance endorsement buttons.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDocCancelamentoDialogo.h"
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"
#include "module/edoc_manager/cte/U_eDoc_ListasCTe.h"
#include "module/edoc_manager/cte/U_eDoc_OperacoesCTe.h"
#include "module/edoc_manager/prints/U_eDoc_AbastecimentoViagem.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace viagem_sql {

// The trip of a load list: the trip orders of its invoices that have a CT-e.
constexpr char16_t VerificaFat_NFe_CTe[] =
    u"SELECT VP.ID_CTE_VIAGEM\n"
    u"  FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
    u"  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA\n"
    u"  JOIN KORDA_FIS.CTE C ON C.ID_CTE = VP.ID_CTE\n"
    u" WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    u" ORDER BY VP.ID_CTE_VIAGEM_PEDIDO";

// Each block commits by itself: an error at one CT-e leaves the earlier ones undone.
constexpr char16_t DesfaturarCTeRomaneio[] = u"BEGIN\n"
                                             u"  KORDA_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO(0, :P_ID_CTE);\n"
                                             u"  COMMIT;\n"
                                             u"END;";
// Used when no load list supplied the trip, so it takes the trip's id as well. P_ID_VIAGEM exists
// only in this text, which is why desfaturarCTe binds it conditionally. It commits by itself too.
constexpr char16_t DesfaturarCTe[] = u"BEGIN\n"
                                     u"  KORDA_FIS.PKG_CTE.DESFATURAR_CTE(:P_ID_VIAGEM, :P_ID_CTE);\n"
                                     u"  COMMIT;\n"
                                     u"END;";

QString texto(const char16_t* t)
{
    return QString::fromUtf16(t);
}

} // namespace viagem_sql

namespace {

// Puts a button in a row of its own at the top of a tab; the stretch after it keeps it at the
// left. Each new row goes in at position 0, so the button created last ends up highest: on the
// trip tab btnAverbarSeguro stands above btnDesfazerFaturamentoCTe.
QPushButton* botaoAba(QWidget* folha, const QString& nome, const QString& texto)
{
    // The tab's layout must already exist and be a QBoxLayout; with any other the cast gives null,
    // and the insertion below would go through that null pointer.
    auto* caixa = qobject_cast<QBoxLayout*>(folha->layout());
    auto* b = ui::create<QPushButton>(folha, nome);
    b->setText(texto);
    auto* linha = new QHBoxLayout;
    linha->addWidget(b);
    linha->addStretch(1);
    caixa->insertLayout(0, linha);
    return b;
}

// The CT-e ids whose SEL cell shows "1", in the grid's row order, into key list 1.
void marcarSelecionadosGrade(ui::DataGrid& grade)
{
    // The ticks as the grid shows them, in its order and with its filter.
    ui::DatasetModel& modelo = *grade.model();
    // A row with no record behind it gives a negative number and is skipped. Ids are added to
    // whatever list 1 already holds, so emptying it is the caller's job.
    for (int r = 0; r < modelo.rowCount(); ++r)
        if (modelo.recordOfRow(r) >= 0 && modelo.valueAt(r, QStringLiteral("SEL")).toInt() == 1)
            InsereClausulaIn(1, rtl::Variant(modelo.valueAt(r, QStringLiteral("ID_CTE")).toFloat()));
}

} // namespace

// Builds the trip part of the window: its query, the refuelling report, the buttons and the event
// handlers. The query has to exist before AfterScroll is assigned, because the first scroll of the
// load list leads to carregarViagemRomaneio, which uses it without a null test.
void TF_eDoc::criaViagemRomaneio()
{
    m_Q_VerificaFat_NFe_CTe = std::make_unique<db::Query>(m_nucleo->banco());
    m_Q_VerificaFat_NFe_CTe->SQL.SetText(viagem_sql::texto(viagem_sql::VerificaFat_NFe_CTe));
    m_abastecimento = std::make_unique<TAbastecimentoViagem>(m_nucleo->banco());
    btnAverbarSeguroManual =
        botaoAba(TabSheetCTe, QStringLiteral("btnAverbarSeguroManual"), QStringLiteral("Averbar Seguro"));
    btnDesfazerFaturamentoCTe = botaoAba(TabSheetViagem, QStringLiteral("btnDesfazerFaturamentoCTe"),
                                         QStringLiteral("Desfazer Manifestação"));
    btnAverbarSeguro =
        botaoAba(TabSheetViagem, QStringLiteral("btnAverbarSeguro"), QStringLiteral("Averbar Seguro"));
    // The buttons of the CT-e tab and the trip tab share one handler; the CT-e to endorse come
    // from selecionarCTe, not from the button that was clicked.
    LigaClique(btnAverbarSeguroManual, [this](QObject* s) { btnAverbarSeguroClick(s); });
    LigaClique(btnAverbarSeguro, [this](QObject* s) { btnAverbarSeguroClick(s); });
    LigaClique(btnDesfazerFaturamentoCTe, [this](QObject* s) { btnDesfazerFaturamentoCTeClick(s); });
    m_nucleo->Q_Romaneio().AfterScroll = [this](db::Dataset&) { Q_RomaneioAfterScroll(); };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
}

// Cargo-insurance endorsement.

TContextoAverbacao TF_eDoc::contextoAverbacao()
{
    // Both functions capture this window, so the context must not outlive it. The TEnvioCTe is
    // built at the moment of the call, with the sending context of that moment.
    TContextoAverbacao c;
    c.consultarStatusServicoCTe = [this] { consultarStatusServicoCTe(); };
    c.remarcarSelecaoCTe = [this](db::Query& selecao) {
        TEnvioCTe envio(*m_nucleo, contextoEnvioCTe());
        envio.remarcarSelecaoCTe(selecao);
    };
    return c;
}

void TF_eDoc::btnAverbarSeguroClick(QObject*)
{
    TAverbacaoSeguroCTe averbacao(*m_nucleo, contextoAverbacao());
    // The selection is passed as a function rather than a result, so it is made only when
    // TAverbacaoSeguroCTe asks for it.
    averbacao.btnAverbarSeguroClick([this]() -> db::Query& { return selecionarCTe(); });
}

void TF_eDoc::averbarSeguroCTe(db::Query& query, bool consultarStatus)
{
    TAverbacaoSeguroCTe averbacao(*m_nucleo, contextoAverbacao());
    averbacao.averbarSeguroCTe(query, consultarStatus);
}

db::Query& TF_eDoc::selecionarCTeAverbacaoPendente()
{
    TAverbacaoSeguroCTe averbacao(*m_nucleo, contextoAverbacao());
    return averbacao.selecionarCTeAverbacaoPendente();
}

// The trip tab of a load list.

void TF_eDoc::carregarViagemRomaneio(int sequencial_romaneio)
{
    db::Query& q = *m_Q_VerificaFat_NFe_CTe;
    // Closed before the parameter changes and opened again, so that the rows belong to the new
    // load list. The result stays open because desfaturarCTe later looks at whether it has rows.
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsInteger(sequencial_romaneio);
    q.Open();
    if (q.IsEmpty())
        return;
    // Only the first row counts: with several trip orders, the one with the lowest
    // ID_CTE_VIAGEM_PEDIDO decides the trip.
    v_id_viagem_romaneio = int(q.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger());
    v_sequencial_romaneio_viagem = sequencial_romaneio;
    habilitaEdoc_Nfe_Cte(sequencial_romaneio);
}

void TF_eDoc::habilitaEdoc_Nfe_Cte(int sequencial_romaneio)
{
    db::Query& viagem = m_nucleo->Q_Viagem();
    viagem.Close();
    // The load-list text is set each time because it brings the SEQUENCIAL_ROMANEIO parameter.
    // configurarAbaAtiva binds the same parameter again, from the number carregarViagemRomaneio
    // stored just before this call.
    viagem.SQL.SetText(lista_cte_sql::ViagemCteNfe());
    viagem.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsInteger(sequencial_romaneio);
    viagem.Open();
    // Once shown, the tab stays for the form's life.
    if (!viagem.IsEmpty())
        m_nucleo->mostraAba(TAbaEdoc::Viagem, true);
}

void TF_eDoc::Q_RomaneioAfterScroll()
{
    db::Query& romaneio = m_nucleo->Q_Romaneio();
    if (romaneio.IsEmpty())
        return;
    const int sequencial = int(romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger());
    // The event can come again for the same row, for instance after a refresh. A move from load
    // list 10 to 10 stops here; a move from 10 to 11 loads the trip and checks the MDF-e.
    if (sequencial == v_sequencial_romaneio_selecionado)
        return;
    // Stored before the loading, so a scroll event raised meanwhile on the same load list stops at
    // the test above instead of loading twice.
    v_sequencial_romaneio_selecionado = sequencial;
    carregarViagemRomaneio(sequencial);
    verificarMDFeRomaneioViagem(sequencial, 0);
}

void TF_eDoc::PageControl1Change(QObject*)
{
    configurarAbaAtiva();
}

// Prepares buttons, the label and the document parameters for the tab now shown. The tabs share
// the same buttons, so a branch has to name both those it hides and those it shows, or the state
// of the previous tab would remain.
void TF_eDoc::configurarAbaAtiva()
{
    const auto mostra = [](std::initializer_list<QPushButton*> botoes, bool visivel) {
        for (QPushButton* b : botoes)
            ui::setShown(b, visivel);
    };
    switch (abaMostrada()) {
    case TAbaEdoc::Viagem: {
        db::Query& viagem = m_nucleo->Q_Viagem();
        // Zero means that no load list has supplied a trip; the trip query is then left as it is,
        // because its current text may not have this parameter.
        if (v_sequencial_romaneio_viagem != 0) {
            viagem.Close();
            viagem.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
                .SetAsInteger(v_sequencial_romaneio_viagem);
            viagem.Open();
        }
        if (!viagem.Active() || viagem.IsEmpty())
            return;
        mostra({btnComprovante, btnTermoCompromisso, btnEncerra, BtnCertificados}, false);
        mostra({btnDocumentos, btnPreview, btnExporta, btnInutiliza}, true);
        LblDanfeDacte->setText(QStringLiteral("DACTE"));
        // The parameters follow the CNPJ of the trip's first row, while the load-list tab calls
        // the same routine without one. They are set before the modes and the status query that
        // come after.
        m_nucleo->setarParametrosEDoc(viagem.FieldByName(QStringLiteral("CNPJ")).Value());
        configurarModosCTe();
        consultarStatusServicoCTe();
        break;
    }
    case TAbaEdoc::Romaneio:
        mostra({btnEncerra, BtnCertificados}, false);
        mostra({btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview, btnExporta, btnInutiliza},
               true);
        LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
        m_nucleo->setarParametrosEDoc();
        configurarModosNFe();
        break;
    case TAbaEdoc::MDFe:
        configurarAbaMDFe();
        break;
    default:
        break;
    }
    // Runs last, after the branches have settled visibility, and also for the tabs that have no
    // branch of their own.
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it)
        atualizaBotao(it.key());
}

// Undoing the invoicing of trip CT-e: only CT-e in typing, or imported
// from another party, pass the shared check (the outgoing-order and
// redelivery exemptions read columns the CT-e selection does not have, and so
// never hold for it).

void TF_eDoc::btnDesfazerFaturamentoCTeClick(QObject*)
{
    // Permission, selection check and question all come before the buttons are disabled, so a
    // refusal at any of them has nothing to restore.
    VerificaPermissaoManifestoCTe();
    db::Query& selecao = selecionarCTe();
    verificaSelecaoFaturamento(selecao, TAbaEdoc::Viagem);
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"),
                       ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    habilitarBotoes(false);
    // The trip list, not the first list with rows: opened on a load list,
    // that is the load list's invoices, which have no CT-e.
    db::Query& viagem = m_nucleo->Q_Viagem();
    try {
        if (viagem.Active()) {
            // Walks the whole trip list and picks the ticked rows by SEL. Each row supplies its
            // own trip id, so CT-e of different trips can be undone in one go.
            for (viagem.First(); !viagem.Eof(); viagem.Next())
                if (viagem.FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                    desfaturarCTe(int(viagem.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger()),
                                  int(viagem.FieldByName(QStringLiteral("ID_CTE")).AsInteger()));
        }
    } catch (...) {
        // CT-e handled before the error remain undone, since each was committed on its own. The
        // window is made usable and the selection marked again before the same exception goes on
        // to the caller.
        habilitarBotoes(true);
        TEnvioCTe(*m_nucleo, contextoEnvioCTe()).remarcarSelecaoCTe(selecao);
        throw;
    }
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, ui::mbOK);
    m_nucleo->remarcarSelecionados(selecionarNFe());
    habilitarBotoes(true);
}

// Undoes one CT-e with one of two package calls. If the load-list query is open and has rows, the
// load-list block runs and id_viagem is not used; if it is closed or empty, the trip block runs
// with both ids.
void TF_eDoc::desfaturarCTe(int id_viagem, int id_cte)
{
    db::Query& verifica = *m_Q_VerificaFat_NFe_CTe;
    const bool romaneio = verifica.Active() && !verifica.IsEmpty();
    db::Query q(m_nucleo->banco());
    q.SQL.SetText(
        viagem_sql::texto(romaneio ? viagem_sql::DesfaturarCTeRomaneio : viagem_sql::DesfaturarCTe));
    q.ParamByName(QStringLiteral("P_ID_CTE")).SetAsInteger(id_cte);
    // The load-list text has no such parameter, so binding it there would refer to a name the
    // query does not know.
    if (!romaneio)
        q.ParamByName(QStringLiteral("P_ID_VIAGEM")).SetAsInteger(id_viagem);
    q.ExecSQL();
}

// Small routines of the CT-e work.

void TF_eDoc::marcarCTeAvulsoSelecionados()
{
    marcarSelecionadosGrade(*cxGridDBTCTeAvulso);
}

void TF_eDoc::marcarCTeViagemSelecionados()
{
    marcarSelecionadosGrade(*cxGridDBTViagem);
}

QString TF_eDoc::extrairXMLProc(const QString& retorno) const
{
    // Drops the first nine characters without looking at them; a shorter reply leaves an empty
    // text.
    const QString resto = retorno.mid(9);
    // A visible CT-e tab is enough, but the trip tab must also be the active one: it stays visible
    // once shown, even while the user works with NF-e on another tab. The choice decides which
    // closing tag is searched for.
    const bool cte = m_nucleo->abaVisivel(TAbaEdoc::CTe) ||
                     (m_nucleo->abaVisivel(TAbaEdoc::Viagem) && abaMostrada() == TAbaEdoc::Viagem);
    const QString fim = cte ? QStringLiteral("</cteProc>") : QStringLiteral("</nfeProc>");
    // The cut includes the closing tag. In "<cteProc>x</cteProc>" the tag is found at 10 and has
    // 10 characters, so the first 20 are kept and anything after them is dropped.
    const qsizetype posicao = resto.indexOf(fim);
    // Without the closing tag the cut keeps the tag's length less one.
    return resto.left(posicao < 0 ? fim.size() - 1 : posicao + fim.size());
}

bool TF_eDoc::cteTemTituloRecebido(double id_cte) const
{
    // The leading :: is needed: inside the class the bare name finds this one-parameter member,
    // and the call with two arguments would not compile.
    return ::cteTemTituloRecebido(m_nucleo->banco(), id_cte);
}

// The CT-e operations of the per-kind table.

namespace {

} // namespace

void TF_eDoc::cancelarCTeFacade()
{
    // No policy is passed, so enviarEvento is empty and cancelarCTe takes the service's form post.
    // The insurance step receives the selection as reopened after the cancellation and asks for
    // the status query with its true argument.
    TOperacoesCTe(*m_nucleo, contextoEnvioCTe())
        .cancelarCTeFacade(selecionarCTe(), [this](db::Query& selecao) { averbarSeguroCTe(selecao, true); });
}

void TF_eDoc::reenviarEmailCTeFacade()
{
    // Needs its name to live until the function ends: the buttons are disabled further down, and
    // no statement here enables them again.
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    db::Query& selecao = selecionarCTe();
    verificaSelecaoReenviarEmailCTe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email da CTe?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    m_nucleo->limpaLog();
    m_nucleo->habilitarBotoes(false);
    gerenciaReenvioEmailsCte(selecao);
}

void TF_eDoc::gerenciaReenvioEmailsCte(db::Query& Q_Documentos)
{
    TOperacoesCTe(*m_nucleo, contextoEnvioCTe()).gerenciaReenvioEmailsCte(Q_Documentos);
}

void TF_eDoc::exportarXmlCTeFacade()
{
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    db::Query& selecao = selecionarCTe();
    verificaSelecaoExportaXMLCTe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The export is handed over as a function that takes the folder, so no XML is requested until
    // a folder is supplied. The selection is captured by reference and was checked before this
    // point.
    exportarXmlNaPastaEscolhida(*m_nucleo, [&](const QString& pasta) {
        TOperacoesCTe(*m_nucleo, contextoEnvioCTe()).gerenciaExportacaoCTe(selecao, pasta);
    });
}

// The trip documents.

void TF_eDoc::previewAbastecimentoViagem(bool p_imprimir)
{
    // List 5 is emptied first, otherwise CT-e from an earlier preview would be printed again. The
    // report call below receives no ids, only the print flag and the functions that disable and
    // enable the buttons.
    LimpaClausulaIn(5);
    try {
        db::Query& selecao = selecionarCTe();
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            InsereClausulaIn(5, selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
    } catch (const std::exception&) {
        // No marked CT-e: the report's own warning says there is nothing to print.
    }
    m_abastecimento->previewAbastecimentoViagem(
        p_imprimir, [this] { habilitarBotoes(false); }, [this] { habilitarBotoes(true); });
}
