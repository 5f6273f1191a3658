// Cancelling invoices printed on pre-printed forms, for companies without
// NF-e: the print panel's "Integral" and "Formulário" and the cancellation
// of one printed invoice in the database.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDoc_FimCancelamento.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Needs GroupCancelamento to have a grid layout and to hold the protocol label and edit as direct
// children, because the cast and the lookups below rely on both.
void TF_eDoc::criaCancelamentoImpressao()
{
    // The cancellation protocol gets a panel of its own: a printed invoice
    // has none, and its cancellation shows only who cancelled it.
    auto* grade = static_cast<QGridLayout*>(GroupCancelamento->layout());
    PnlProtocolo = ui::create<QWidget>(GroupCancelamento, u"PnlProtocolo"_s);
    auto* linha = new QHBoxLayout(PnlProtocolo);
    linha->setContentsMargins(0, 0, 0, 0);
    for (const QString& nome : {u"lblPROTOCOLO_CANCELAMENTO"_s, u"DBEditPROTOCOLO_CANCELAMENTO"_s}) {
        // Only direct children are searched, so a widget of the same name deeper in the group is
        // not picked up.
        QWidget* w = GroupCancelamento->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly);
        // Taken out of the grid before it changes parent, so the grid keeps no item for a widget
        // that now belongs to PnlProtocolo. The label gets stretch 0 and the edit stretch 1, which
        // gives the edit all the spare width.
        grade->removeWidget(w);
        w->setParent(PnlProtocolo);
        linha->addWidget(w, nome.startsWith(u"lbl") ? 0 : 1);
    }
    // The panel spans both columns of the first row, so hiding it hides label and edit together.
    grade->addWidget(PnlProtocolo, 0, 0, 1, 2);

    for (QPushButton* b : {BtnCancelaIntegral, BtnCancelaFormulario})
        b->setToolTip({});
    BtnCancelaIntegral->setEnabled(true);
    LigaClique(BtnCancelaIntegral, [this](QObject* s) { BtnCancelaIntegralClick(s); });
    LigaClique(BtnCancelaFormulario, [this](QObject* s) { BtnCancelaFormularioClick(s); });
}

void TF_eDoc::BtnCancelaIntegralClick(QObject*)
{
    cancelarImpressao(0);
}

void TF_eDoc::BtnCancelaFormularioClick(QObject*)
{
    cancelarImpressao(1);
}

// Shared path of both buttons: `imprime` is only handed on to the dialog (0 for integral, 1 for
// the form) and changes nothing else here. Ordinary errors end in the red log and do not reach the
// caller.
void TF_eDoc::cancelarImpressao(int imprime)
{
    // Declared first, so it is destroyed last and still exists while `fim` is being torn down.
    const TEscopoCancelamentoEdoc respostas;
    TFimDialogoCancelamento fim{[this] { habilitaControlesImpressao(true, false); }, nullptr};
    try {
        db::Query& selecao = selecionarNFe();
        // Checked before the question, so a selection that makes this throw is reported without
        // asking the user anything.
        const QString tipoDocumento = verificaSelecaoCancelamento(*m_nucleo, selecao);
        if (ui::MessageDlg(u"Deseja realmente Cancelar esta(s) Nota(s)?"_s, ui::mtConfirmation,
                           ui::mbYesNo) != ui::mrYes)
            return;
        GerenciadorCancelamentoWeb = this;
        fim.dialogo = std::make_unique<TF_eDocCancelamento>(this);
        F_eDocCancelamento = fim.dialogo.get();
        fim.dialogo->imprime = imprime;
        habilitaControlesImpressao(false, false);
        TCancelamentoNFe(*m_nucleo).gerenciaCancelamento(selecionarNFe(), tipoDocumento);
        // The global is a plain pointer to a dialog that `fim` owns; it is cleared before the
        // dialog is deleted so that it does not dangle.
        F_eDocCancelamento = nullptr;
        fim.dialogo.reset();
        if (DadosCancelamentoEdoc.cancelamento_nota && m_nucleo->abaVisivel(TAbaEdoc::NFe)) {
            GroupCancelamento->setFixedHeight(50);
            ui::setShown(GroupCancelamento, true);
            ui::setShown(PnlProtocolo, false);
        }
    } catch (const rtl::AbortException&) {
        // Caught ahead of std::exception so that an abort passes on without a log entry and
        // without marking the selection again.
        throw;
    } catch (const std::exception& e) {
        const QString erro = MensagemDe(e);
        m_nucleo->remarcarSelecionados(m_nucleo->Q_NFeSelecionada());
        m_nucleo->exibirLog(QString(), Qt::red);
        m_nucleo->exibirLog(erro, Qt::red);
    }
}

void TCancelamentoNFe::cancelarNotaImpressa(double id)
{
    abreCancelamento(id);
    db::Query& nota = *m_Q_cancelamento;
    // An invoice that is not found is treated like one in the wrong situation: the user is warned
    // and the method returns normally, without an exception.
    if (nota.IsEmpty() || nota.FieldByName(u"SITUACAO"_s).AsString() != u"A") {
        ui::MessageDlg(u"Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação "
                       u"\"Impressa\"!"_s,
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // The reply of a service cancellation travels with its result here, so
    // nothing of an earlier one is left to clear.
    std::optional<db::WorkUnit> unidade;
    try {
        if (!DadosCancelamentoEdoc.cancelamento_nota)
            return;
        unidade.emplace(*m_nucleo.banco(), u"cancelamento_nota_impressa"_s);
        // From here on the unit is open, so an exception, including one from converting the date
        // text, leads to the rollback below.
        cancelarNFeBanco(id, rtl::StrToDateTime(nota.FieldByName(u"DATA_CANCELAMENTO_NFE"_s).AsString()));
        unidade->commit();
        // The id leaves this collection on both outcomes, here after the commit and below after
        // the rollback.
        m_canceladasNoBanco.erase(id);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        const QString mensagem = MensagemDe(e);
        // The company's country only decides whether the message box appears; the rollback and the
        // new exception follow in either case.
        if (ConfiguracaoRotinas(u"CODIGO_PAIS_EMPRESA"_s).toInt() != CodigoPaisIvaIncluso)
            ui::MessageDlg(u"Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada "
                           u"em vermelho no campo \"\"Progresso\"\" !"_s,
                           ui::mtError, ui::mbOK);
        if (unidade)
            unidade->rollback();
        m_canceladasNoBanco.erase(id);
        throw Excecao(mensagem);
    }
}
