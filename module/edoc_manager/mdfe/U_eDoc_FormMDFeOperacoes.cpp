// The MDF-e tab's work after the issue: cancellation, closing, a further
// driver, e-mail, export and observations; and the MDF-e of the load list
// or trip the window manages.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDocCancelamentoDialogo.h"
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"
#include "module/edoc_manager/mdfe/U_eDoc_OperacoesMDFe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// The constant TIPO column travels with the row, so btnObservacaoMDFeClick reads the document kind
// from the query rather than writing it a second time.
constexpr char16_t ObservacoesMDFe[] =
    u"SELECT 'mdf' TIPO, M.INFORMACAO_COMPLEMENTAR OBSERVACOES, M.ID_MDFE ID_DOCUMENTO\n"
    u"  FROM KORDA_FIS.MDFE M\n"
    u" WHERE M.ID_MDFE = :ID_MDFE";

// The selection's check passed (else its warning and the silent abort) and
// the question answered Yes.
bool selecaoConfirmada(TOperacoesMDFe& operacoes, void (TOperacoesMDFe::*verifica)(db::Query&),
                       db::Query& selecao, const QString& pergunta)
{
    (operacoes.*verifica)(selecao);
    // Only Yes counts as consent; any other result of the dialog gives false and the callers
    // return.
    return ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// The work on the selection; a failure ticks the selection again and goes
// to the log in red after an empty line.
void remarcandoAposFalha(TF_eDoc& f, db::Query& selecao, const std::function<void()>& trabalho)
{
    // The sender is built only when a failure calls this, and both handlers below share it.
    const auto remarca = [&] { TEnvioMDFe(f.nucleo(), f.contextoEnvioMDFe()).remarcarSelecaoMDFe(selecao); };
    try {
        trabalho();
    } catch (const rtl::AbortException&) {
        // An abort is handled apart from the other failures: the ticks come back, nothing is
        // logged, and it goes on to the caller.
        remarca();
        throw;
    } catch (const std::exception& e) {
        // Other failures stop here after being logged, so the caller carries on as after a normal
        // return. The ticks are restored before the log is written.
        remarca();
        f.nucleo().exibirLog(QString(), Qt::red);
        f.nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
}

} // namespace

// Needs m_nucleo, btnEncerra and TabSheetMDFe with its layout in place, since it uses all three at
// once. The handlers it installs capture this window, so they may be called only while it lives.
void TF_eDoc::criaOperacoesMDFe()
{
    auto* linha = new QHBoxLayout;
    btnObservacaoMDFe = ui::create<QPushButton>(TabSheetMDFe, QStringLiteral("btnObservacaoMDFe"));
    btnObservacaoMDFe->setText(QStringLiteral("Observações"));
    btnInserirCondutor = ui::create<QPushButton>(TabSheetMDFe, QStringLiteral("btnInserirCondutor"));
    btnInserirCondutor->setText(QStringLiteral("Inserir Condutor"));
    linha->addWidget(btnObservacaoMDFe);
    linha->addWidget(btnInserirCondutor);
    linha->addStretch(1);
    // Index 0 puts the row of buttons above what the tab already shows. The tab's layout must be a
    // QBoxLayout, because the cast gives null for any other kind; it takes over the new row, so
    // linha is not deleted here.
    qobject_cast<QBoxLayout*>(TabSheetMDFe->layout())->insertLayout(0, linha);
    LigaClique(btnObservacaoMDFe, [this](QObject* s) { btnObservacaoMDFeClick(s); });
    LigaClique(btnInserirCondutor, [this](QObject* s) { btnInserirCondutorClick(s); });
    LigaClique(btnEncerra, [this](QObject* s) { btnEncerraClick(s); });

    m_Q_ObservacoesMDFe = std::make_unique<db::Query>(m_nucleo->banco());
    m_Q_ObservacoesMDFe->SQL.SetText(QString::fromUtf16(ObservacoesMDFe));
    // Edits are held in the query until they are applied explicitly, instead of reaching the table
    // as each one is posted.
    m_Q_ObservacoesMDFe->SetCachedUpdates(true);
    // The data source keeps a plain pointer to the query, so both are members and the query is
    // created first.
    m_DS_ObservacoesMDFe = std::make_unique<db::DataSource>(m_Q_ObservacoesMDFe.get());

    // From here on the window's common commands reach the MDF-e code by tab and operation. Encerra
    // leads to the same method as the tab's own button.
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Cancela, [this] { cancelarMDFeFacade(); });
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Email, [this] { reenviarEmailMDFeFacade(); });
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Exporta, [this] { exportarXmlMDFeFacade(); });
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Encerra, [this] { encerrarFacade(); });

    m_nucleo->Q_Viagem().AfterScroll = [this](db::Dataset&) { Q_ViagemAfterScroll(); };
}

// The check and the question stand outside remarcandoAposFalha, so a refused check or a No
// re-ticks nothing and leaves the log as it was.
void TF_eDoc::cancelarMDFeFacade()
{
    // The two scope objects need names: an unnamed one would end on its own line, while these last
    // until the method is left by return or by exception.
    const TEscopoCancelamentoEdoc respostas;
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    TOperacoesMDFe operacoes(*m_nucleo, contextoEnvioMDFe());
    db::Query& selecao = selecionarMDFe();
    if (!selecaoConfirmada(operacoes, &TOperacoesMDFe::verificaSelecaoCancelamentoMDFe, selecao,
                           QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?")))
        return;
    remarcandoAposFalha(*this, selecao, [&] {
        abreParametrosVendasDocumentoAtual(*m_nucleo);
        m_nucleo->limpaLog();
        m_nucleo->habilitarBotoes(false);
        // The selection is asked for again after the parameters were opened, while a failure
        // re-ticks through the reference taken at the start.
        operacoes.gerenciaCancelamentoMDFe(selecionarMDFe());
    });
}

// Unlike the cancellation, nothing here catches a failure: it goes to the caller and the selection
// is not ticked again.
void TF_eDoc::reenviarEmailMDFeFacade()
{
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    TOperacoesMDFe operacoes(*m_nucleo, contextoEnvioMDFe());
    db::Query& selecao = selecionarMDFe();
    if (!selecaoConfirmada(operacoes, &TOperacoesMDFe::verificaSelecaoReenviarEmailMDFe, selecao,
                           QStringLiteral("Deseja reenviar o email da MDFe?")))
        return;
    m_nucleo->limpaLog();
    m_nucleo->habilitarBotoes(false);
    operacoes.gerenciaReenvioEmailsMDFe(selecao);
}

void TF_eDoc::exportarXmlMDFeFacade()
{
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    TOperacoesMDFe operacoes(*m_nucleo, contextoEnvioMDFe());
    db::Query& selecao = selecionarMDFe();
    if (!selecaoConfirmada(operacoes, &TOperacoesMDFe::verificaSelecaoExportaXMLMDFe, selecao,
                           QStringLiteral("Deseja realmente Exportar o XML?")))
        return;
    // The callback refers to operacoes and selecao on this stack frame, so it is valid only during
    // this call. The log and the buttons are not touched in this method.
    exportarXmlNaPastaEscolhida(
        *m_nucleo, [&](const QString& pasta) { operacoes.gerenciaExportacaoMDFe(selecao, pasta); });
}

void TF_eDoc::btnEncerraClick(QObject*)
{
    encerrarFacade();
}

void TF_eDoc::encerrarFacade()
{
    // The request can also come from outside the tab's button, so with another tab in front it
    // ends without a question.
    if (!abaMDFeAtiva())
        return;
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // Here the question comes first and the selection is fetched only after a Yes; no separate
    // check runs before it, as it does for the other operations.
    db::Query& selecao = selecionarMDFe();
    remarcandoAposFalha(*this, selecao, [&] {
        m_nucleo->limpaLog();
        m_nucleo->habilitarBotoes(false);
        TOperacoesMDFe(*m_nucleo, contextoEnvioMDFe()).encerrarMDFeSelecionados(selecao);
    });
}

void TF_eDoc::btnInserirCondutorClick(QObject*)
{
    db::Query& selecao = selecionarMDFe();
    TOperacoesMDFe operacoes(*m_nucleo, contextoEnvioMDFe());
    // The driver search is an argument, so it finishes before the inclusion starts; an exception
    // in the search means no driver is added.
    operacoes.incluirCondutorMDFe(selecao, operacoes.pesquisarCondutor());
}

void TF_eDoc::btnObservacaoMDFeClick(QObject*)
{
    db::Query& selecao = selecionarMDFe();
    TOperacoesMDFe(*m_nucleo, contextoEnvioMDFe()).validarSelecaoObservacoesMDFe(selecao);
    // Only the first selected row supplies the id and the state used below.
    selecao.First();
    db::Query& observacoes = *m_Q_ObservacoesMDFe;
    // The query is kept between clicks. If it still holds MDF-e 10 and 12 is now selected, closing
    // it, setting 12 and opening it again brings the text of 12.
    observacoes.Close();
    observacoes.ParamByName(QStringLiteral("ID_MDFE"))
        .SetAsFloat(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat());
    observacoes.Open();
    auto editor = std::make_unique<TF_eDocObservacao>(this);
    // The manifest's own state decides whether its text may change.
    editor->prc_set_situacaoDocumento(selecao.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString());
    editor->prc_set_tipoObservacao(observacoes.FieldByName(QStringLiteral("TIPO")).AsString());
    editor->prc_set_database(m_nucleo->banco());
    editor->prc_set_dsObservacoes(m_DS_ObservacoesMDFe.get());
    // The window outlives its editor: the editor does not own it.
    editor->prc_set_telaEdoc(std::shared_ptr<IImplementsEdoc>(std::shared_ptr<IImplementsEdoc>(), this));
    // The call returns once the editor is closed, so the local pointer can then destroy it; the
    // query and data source stay with the window for the next click.
    editor->ShowModal();
}

// A false result from the check leaves the MDF-e list and its tab untouched.
void TF_eDoc::verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem)
{
    if (TOperacoesMDFe(*m_nucleo, contextoEnvioMDFe())
            .verificarMDFeRomaneioViagem(sequencial_romaneio, id_cte_viagem))
        habilitaEdocViagem(sequencial_romaneio, id_cte_viagem);
}

// Replaces the text of the shared MDF-e query, so whatever that query listed before is gone. The
// text must be set before the parameters, which are found by the names in it.
void TF_eDoc::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem)
{
    db::Query& q = m_nucleo->Q_MDFe();
    q.Close();
    q.SQL.SetText(operacoes_mdfe_sql::MDFeRomaneioViagem());
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsInteger(sequencial_romaneio);
    q.ParamByName(QStringLiteral("ID_CTE_VIAGEM")).SetAsInteger(id_cte_viagem);
    q.Open();
    // An empty result does not hide the tab; it only fails to show it.
    if (!q.IsEmpty())
        m_nucleo->mostraAba(TAbaEdoc::MDFe, true);
}

void TF_eDoc::Q_ViagemAfterScroll()
{
    if (m_nucleo->abaVisivel(TAbaEdoc::Romaneio))
        return;
    db::Query& viagem = m_nucleo->Q_Viagem();
    // Leaving here keeps the remembered trip, so the same trip coming back after an empty list is
    // not checked again.
    if (viagem.IsEmpty())
        return;
    const int id = int(viagem.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger());
    // Scroll events can repeat for one row: going from trip 7 to 9 runs the check, a second event
    // on 9 does not.
    if (id == v_sequencial_viagem_selecionada)
        return;
    // Remembered before the check, so a scroll event raised during it stops above. For the same
    // reason a check that fails is not repeated until another trip is chosen.
    v_sequencial_viagem_selecionada = id;
    // A trip has no load list number, so 0 is passed in its place.
    verificarMDFeRomaneioViagem(0, id);
}
