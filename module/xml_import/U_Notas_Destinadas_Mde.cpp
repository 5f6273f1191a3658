#include "module/xml_import/U_Notas_Destinadas_Mde.h"

#include "module/framework/C_Global_Form.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

TF_Notas_Destinadas_Mde* F_Notas_Destinadas_Mde = nullptr;

TF_Notas_Destinadas_Mde::TF_Notas_Destinadas_Mde(QWidget* AOwner)
    : TFilter5(AOwner)
{
    setObjectName(u"F_Notas_Destinadas_Mde"_s);
    setWindowTitle(u"Manifestação do Destinatário"_s);
    BordaSimples(this);
    auto* campos = new QFormLayout(Panel_Client);
    Memo1 = ui::create<QPlainTextEdit>(Panel_Client, u"Memo1"_s);
    Memo1->setReadOnly(true);
    campos->addRow(u"Chaves"_s, Memo1);
    cxDataEvento = ui::create<QLineEdit>(Panel_Client, u"cxDataEvento"_s);
    cxDataEvento->setReadOnly(true);
    campos->addRow(u"Data Evento"_s, cxDataEvento);
    edFuso = ui::create<QLineEdit>(Panel_Client, u"edFuso"_s);
    edFuso->setText(u"-03:00"_s);
    campos->addRow(u"Fuso"_s, edFuso);
    ComboBox1 = ui::create<QComboBox>(Panel_Client, u"ComboBox1"_s);
    ComboBox1->addItems({u"Conhecimento da Operação"_s, u"Confirmação da Operação"_s,
                         u"Desconhecimento da Operação"_s, u"Operação não realizada"_s, u"Desacordo"_s,
                         u"Cancelamento Desacordo"_s});
    campos->addRow(u"Evento"_s, ComboBox1);
    Memo2 = ui::create<QPlainTextEdit>(Panel_Client, u"Memo2"_s);
    campos->addRow(u"Justificativa"_s, Memo2);
    // "Envia" is the base's OK: it closes with OK and the workspace sends.
    SpeedButton2->setText(u"Envia"_s);
    setActiveControl(ComboBox1);
    FormCreate();
}

TF_Notas_Destinadas_Mde::~TF_Notas_Destinadas_Mde()
{
    if (F_Notas_Destinadas_Mde == this)
        F_Notas_Destinadas_Mde = nullptr;
}

void TF_Notas_Destinadas_Mde::FormCreate()
{
    cxDataEvento->setText(rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, rtl::Now()));
}

QStringList TF_Notas_Destinadas_Mde::Chaves() const
{
    QStringList chaves;
    for (const QString& linha : Memo1->toPlainText().split(u'\n'))
        if (!linha.trimmed().isEmpty())
            chaves << linha.trimmed();
    return chaves;
}
