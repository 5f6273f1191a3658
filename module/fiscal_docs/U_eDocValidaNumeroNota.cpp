/*
 * Lets the user go on only after retyping the expected document number. The caller sets
 * v_numero_nota before showing the dialog; the confirm handler compares it with the typed text and
 * calls the inherited handler only on a match. Otherwise it shows a message and returns.
 */
#include "module/fiscal_docs/U_eDocValidaNumeroNota.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(QWidget* AOwner)
    : TFilter5(AOwner)
{
    setObjectName(QStringLiteral("F_eDocValidaNumeroNota"));
    setWindowTitle(QStringLiteral("Formulário de Confirmação"));
    auto* grupo = ui::create<QGroupBox>(Panel_Client, QStringLiteral("GroupBox1"));
    grupo->setTitle(QStringLiteral("Informe o Número da Nota"));
    auto* linha = new QHBoxLayout(grupo);
    auto* rotulo = ui::create<QLabel>(grupo, QStringLiteral("Label1"));
    rotulo->setText(QStringLiteral("Número"));
    Edit1 = ui::create<QLineEdit>(grupo, QStringLiteral("Edit1"));
    linha->addWidget(rotulo);
    linha->addWidget(Edit1, 1);
    (new QVBoxLayout(Panel_Client))->addWidget(grupo);
}

void TF_eDocValidaNumeroNota::SpeedButton2Click(QObject* Sender)
{
    const QString digitado = Edit1->text();
    // Empty text is caught first because the conversion below would raise an error on it instead
    // of this message.
    if (digitado.isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário informar o número da Nota!"), ui::mtError, ui::mbOK);
        Edit1->setFocus();
        return;
    }
    // Compared as numbers: leading zeros are fine; letters raise the conversion error.
    if (rtl::StrToFloat(digitado) != v_numero_nota) {
        ui::MessageDlg(
            QStringLiteral("O Número de Documento informado (") + digitado +
                QStringLiteral(") não corresponde com a Sequencia correta de Numeração das Notas (") +
                rtl::FloatToStr(v_numero_nota) + QStringLiteral("). Por favor, verifique!"),
            ui::mtError, ui::mbOK);
        return;
    }
    // The inherited confirmation runs only here, so each earlier return leaves the dialog
    // unconfirmed.
    TFilter5::SpeedButton2Click(Sender);
}
