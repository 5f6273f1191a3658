/*
 * Asks which receipts to produce and whether to print or preview them, leaving the answer in its
 * two check boxes and vVisualiza. Both buttons end in Confirma, which turns down an empty choice
 * and otherwise sets the mode before closing with OK. Both boxes start ticked.
 */
#include "module/fiscal_docs/U_eDoc_Impressao_Comprovantes.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(QWidget* AOwner)
    : TF_Print_Form5(AOwner)
{
    setObjectName(QStringLiteral("F_eDoc_Impressao_Comprovantes"));
    setWindowTitle(QStringLiteral("Impressão Comprovantes"));
    B_Imprime->setText(QStringLiteral("Im&prime"));
    auto* caixa = new QVBoxLayout(Panel_Client);
    cbxComprovanteEntrega = ui::create<QCheckBox>(Panel_Client, QStringLiteral("cbxComprovanteEntrega"));
    cbxComprovanteEntrega->setText(QStringLiteral("Comprovante de Entrega"));
    cbxRelacaoCanhotos = ui::create<QCheckBox>(Panel_Client, QStringLiteral("cbxRelacaoCanhotos"));
    cbxRelacaoCanhotos->setText(QStringLiteral("Relação de Canhotos"));
    for (QCheckBox* c : {cbxComprovanteEntrega, cbxRelacaoCanhotos}) {
        c->setChecked(true);
        caixa->addWidget(c);
    }
    OnShow = [this](QObject* s) { FormShow(s); };
}

void TF_eDoc_Impressao_Comprovantes::FormShow(QObject* Sender)
{
    // The base runs first, and the flag is reset on each showing so that an earlier preview does
    // not carry over.
    TF_Print_Form5::FormShow(Sender);
    // Closing without a choice answers Cancel (the form's own close result).
    vVisualiza = false;
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick(QObject*)
{
    Confirma(false);
}

void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    Confirma(true);
}

void TF_eDoc_Impressao_Comprovantes::Confirma(bool visualiza)
{
    if (!cbxComprovanteEntrega->isChecked() && !cbxRelacaoCanhotos->isChecked()) {
        ui::MessageDlg(QStringLiteral("Não foi selecionado uma opção para impressão!"), ui::mtWarning,
                       ui::mbOK);
        // No modal result is set on this path, so the dialog stays open for another try.
        return;
    }
    vVisualiza = visualiza;
    setModalResult(ui::mrOk);
}
