#include "module/framework/U_RelatorioExportar.h"

#include "module/framework/C_Print_Form.h"
#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent)
{
    setObjectName(u"F_RelatorioExportar"_s);
    setWindowTitle(u"Exportar"_s);
    resize(489, 168);
    B_Localiza->setText(u"&Salvar"_s);
    B_Localiza->setToolTip(u"Salvar"_s);
    MostraBotao(b_detalhe, false);
    MostraBotao(b_imprime, false);
    auto* layout = new QVBoxLayout(Panel_Client);

    auto* grid = new QGridLayout;
    Label11 = ui::create<QLabel>(Panel_Client, u"Label11"_s);
    Label11->setText(u"Caminho"_s);
    caminho = ui::create<QLineEdit>(Panel_Client, u"caminho"_s);
    b_arquivo = ui::create<QToolButton>(Panel_Client, u"b_arquivo"_s);
    b_arquivo->setText(u"..."_s);
    Label1 = ui::create<QLabel>(Panel_Client, u"Label1"_s);
    Label1->setText(u"Formato"_s);
    cxComboFormaExportar = ui::create<QComboBox>(Panel_Client, u"cxComboFormaExportar"_s);
    cxComboFormaExportar->addItems({u"Excel"_s, u"PDF"_s});
    grid->addWidget(Label11, 0, 0);
    grid->addWidget(caminho, 0, 1);
    grid->addWidget(b_arquivo, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(cxComboFormaExportar, 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    ui::connectGuarded(b_arquivo, &QToolButton::clicked, this,
                       [this](auto&&...) { b_arquivoClick(b_arquivo); });
    OnShow = ui::method(this, &TF_RelatorioExportar::FormShow);

    m_printForm = std::make_unique<TF_Print_Form5>();
    F_Print_Form5 = m_printForm.get();
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    if (F_Print_Form5 == m_printForm.get())
        F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::FormShow(QObject*)
{
    cxComboFormaExportar->setCurrentText(u"Excel"_s);
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    ui::SaveDialog SaveDialog1;
    SaveDialog1.DefaultExt = u"xlsx"_s;
    if (SaveDialog1.Execute())
        caminho->setText(SaveDialog1.FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        ui::MessageDlg(u"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"_s,
                       ui::mtInformation, ui::mbOK);
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentText() == u"PDF"_s) {
        if (ppRelatorio)
            m_printForm->exportar_pdf(*ppRelatorio, caminho->text() + u".pdf"_s);
    } else if (cxComboFormaExportar->currentText() == u"Excel"_s) {
        if (Q_Registro)
            m_printForm->exportar_excel2(*Q_Registro, caminho->text());
    }
}
