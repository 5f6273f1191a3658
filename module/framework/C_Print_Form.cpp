/*
 * Provides the base windows from which a report is previewed, printed or exported. A descendant's
 * constructor creates the buttons and then calls FormCreate, which connects them; preview and
 * print clicks go through ExecutaProtegido, which lets one handler run at a time. TF_Print_Form
 * also checks a replaceable permission function when it is shown. TF_Print_Form5 adds the preview,
 * spreadsheet and PDF helpers, which report their outcome in message boxes.
 */
#include "module/framework/C_Print_Form.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"

#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioExportar.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "platform/db/Dataset.h"
#include "platform/export/TableSource.h"
#include "platform/export/XlsxWriter.h"
#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// One checker shared by the whole program, set to VerificaPermissao on first use. It is returned
// by reference so that DefineVerificaPermissao can replace it.
TF_Print_Form::TVerificaPermissao& verificaPermissao()
{
    static TF_Print_Form::TVerificaPermissao verifica = VerificaPermissao;
    return verifica;
}

QToolButton* botao(QToolBar* bar, const QString& name, const QString& caption, const QString& hint, int width)
{
    auto* button = ui::create<QToolButton>(bar, name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(width, 26);
    // Without focus on click, the editor in use stays active; ExecutaProtegido therefore has to
    // drop the focus itself.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setStyleSheet(EstiloBotaoBarra());
    bar->addWidget(button);
    return button;
}

QFrame* divisor(QToolBar* bar, const QString& name)
{
    auto* line = ui::create<QFrame>(bar, name);
    line->setFrameShape(QFrame::VLine);
    bar->addWidget(line);
    return line;
}

} // namespace

TF_Print_FormBase::TF_Print_FormBase(QWidget* parent, int ButtonWidth, TRegraEnter RegraEnter)
    : ui::Form(parent)
    , m_regraEnter(RegraEnter)
{
    PrintDialog1.PageNumbers = true;
    setWindowTitle(u"Relatorio"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel_ToolBar = ui::create<QFrame>(this, u"Panel_ToolBar"_s);
    Panel_ToolBar->setAutoFillBackground(true);
    Panel_ToolBar->setStyleSheet(u"#Panel_ToolBar { background: white; }"_s);
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 5, 0, 1);
    ToolBar1 = ui::create<QToolBar>(Panel_ToolBar, u"ToolBar1"_s);
    strip->addWidget(ToolBar1);
    layout->addWidget(Panel_ToolBar);
    Panel_Client = ui::create<QWidget>(this, u"Panel_Client"_s);
    // The stretch of 1 gives the client panel the height left over by the tool bar.
    layout->addWidget(Panel_Client, 1);
    Q_UNUSED(ButtonWidth);
}

// Call this once B_Visualiza, B_Imprime and B_Sair exist, since it connects to them. The base
// constructor cannot do it, as the descendants create the buttons.
void TF_Print_FormBase::FormCreate()
{
    ui::Application::ProcessMessages();
    // The descendant's handlers run behind the guards.
    if (!EventoVisualizaFilho)
        EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    // A handler set earlier is kept; the default only fills an empty one. The click lambdas read
    // the member at click time, so a handler assigned later also takes effect.
    if (!EventoImprimeFilho)
        EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    ui::connectGuarded(B_Visualiza, &QToolButton::clicked, this,
                       [this](auto&&...) { ExecutaProtegido(EventoVisualizaFilho, B_Visualiza); });
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this,
                       [this](auto&&...) { ExecutaProtegido(EventoImprimeFilho, B_Imprime); });
    // Closing does not go through the BotaoClicado guard.
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { B_SairClick(B_Sair); });
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    BotaoClicado = false;
}

void TF_Print_FormBase::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13) && TrataEnter(*this, m_regraEnter))
        Key = QChar();
}

void TF_Print_FormBase::ExecutaProtegido(const std::function<void(QObject*)>& Evento, QObject* Sender)
{
    // Done before the guard, so the focused editor is left even when the click is then refused.
    setActiveControl(nullptr);
    // Both buttons share this flag. If a running preview handler processes messages and a print
    // click arrives, that click returns here, before the clean-up object exists, so it cannot
    // reset the flag of the handler still running.
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // The destructor resets the flag on a normal return and also when the handler throws;
    // otherwise the buttons would stay dead after an error.
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{BotaoClicado};
    if (Evento)
        Evento(Sender);
}

void TF_Print_FormBase::B_VisualizaClick(QObject*) {}

void TF_Print_FormBase::B_ImprimeClick(QObject*) {}

void TF_Print_FormBase::B_SairClick(QObject*)
{
    close();
}

TF_Print_Form::TF_Print_Form(QWidget* parent)
    : TF_Print_FormBase(parent, 87, TRegraEnter::GradeAvancaColuna)
{
    setObjectName(u"F_Print_Form"_s);
    resize(467, 199);
    B_Visualiza = botao(ToolBar1, u"B_Visualiza"_s, u"&Visualiza"_s, u"Exibe o relatório no vídeo"_s, 87);
    B_Imprime = botao(ToolBar1, u"B_Imprime"_s, u"&Imprime"_s, u"Imprime o relatório"_s, 87);
    ToolButton7 = divisor(ToolBar1, u"ToolButton7"_s);
    B_Sair = botao(ToolBar1, u"B_Sair"_s, u"&Sair"_s, u"Fecha a tela"_s, 87);
    // The form's menu is not wired in the base.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(u"&Visualiza"_s)->setObjectName(u"Visualiza1"_s);
    PopupMenu1->addAction(u"&Imprime"_s)->setObjectName(u"Imprime1"_s);
    PopupMenu1->addSeparator()->setObjectName(u"N1"_s);
    PopupMenu1->addAction(u"&Sair"_s)->setObjectName(u"Sair1"_s);
    // Comes after the buttons are made, because FormCreate connects their signals.
    FormCreate();
    OnShow = ui::method(this, &TF_Print_Form::FormShow);
}

void TF_Print_Form::FormShow(QObject*)
{
    // Until the right is known the report cannot be started: a failing
    // rights check leaves both buttons off.
    B_Imprime->setEnabled(false);
    B_Visualiza->setEnabled(false);
    const auto& verifica = verificaPermissao();
    // An empty function means that printing is allowed. The object name is read at show time, so a
    // descendant that renames itself in its constructor is checked under its own name.
    const bool permitido = !verifica || verifica(u"print"_s, objectName());
    B_Imprime->setEnabled(permitido);
    B_Visualiza->setEnabled(permitido);
}

TF_Print_Form::TVerificaPermissao TF_Print_Form::DefineVerificaPermissao(TVerificaPermissao Verifica)
{
    // The old checker is handed back so the caller can restore it later. Open forms keep their
    // button state until they are shown again.
    TVerificaPermissao previous = std::move(verificaPermissao());
    verificaPermissao() = std::move(Verifica);
    return previous;
}

TF_Print_Form5::TF_Print_Form5(QWidget* parent)
    : TF_Print_FormBase(parent, 70, TRegraEnter::GradeColunaMemoMantem)
{
    setObjectName(u"F_Print_Form5"_s);
    resize(481, 199);
    B_Visualiza = botao(ToolBar1, u"B_Visualiza"_s, u"&Visualiza"_s, u"Exibir o relatório em vídeo"_s, 70);
    B_Imprime = botao(ToolBar1, u"B_Imprime"_s, u"&Imprime"_s, u"Imprimir o relatório"_s, 70);
    B_Exportar = botao(ToolBar1, u"B_Exportar"_s, u"E&xportar"_s, u"Exportar"_s, 70);
    B_Envia = botao(ToolBar1, u"B_Envia"_s, u"&Envia"_s, u"Enviar E-mail"_s, 70);
    divisor(ToolBar1, u"ToolButton1"_s);
    B_Sair = botao(ToolBar1, u"B_Sair"_s, u"&Sair"_s, u"Fechar a janela"_s, 70);
    // In a QToolBar the visibility of an added widget belongs to its action, so the action is
    // looked up and hidden instead of the button.
    for (QAction* action : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(action) == B_Exportar)
            action->setVisible(false);
    }
    FormCreate();
    OnShow = ui::method(this, &TF_Print_Form5::FormShow);
}

void TF_Print_Form5::Preview(QObject*, report::Report& Relatorio)
{
    TF_Preview preview;
    F_Preview = &preview;
    // F_Preview points to a local object. This guard is declared after preview and so is destroyed
    // before it, which clears the pointer first, even if Execute throws.
    struct Limpa {
        ~Limpa() { F_Preview = nullptr; }
    } limpa;
    preview.Execute(Relatorio);
}

void TF_Print_Form5::exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio,
                                        int NumeroTotalColunas)
{
    TF_RelatorioExportar dialogo;
    // The fields are filled before ShowModal, which returns only when the dialog has closed.
    dialogo.Q_Registro = Q_Registro;
    dialogo.ppRelatorio = ppRelatorio;
    dialogo.NumeroTotalColunas = NumeroTotalColunas;
    dialogo.ShowModal();
}

void TF_Print_Form5::exportar_excel2(db::Dataset& Q_Registro, const QString& caminho)
{
    try {
        // The table made by TabelaDataset is a temporary that lives until writeXlsx has returned.
        // Any std::exception from either ends in the message below, and the question about opening
        // the sheet is skipped.
        gridexport::writeXlsx(*TabelaDataset(Q_Registro), caminho, {}, u"Relatório"_s);
    } catch (const std::exception&) {
        ui::MessageDlg(u"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
                       u"OpenOffice."_s,
                       ui::mtInformation, ui::mbOK);
        return;
    }
    if (ui::MessageBox(u"Exportação concluída! \nDeseja visualizar a planilha?"_s,
                       u".:: Processo Concluído ::."_s, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        AbrePlanilha(caminho);
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    // The question comes up only if the file exists, and any answer but Yes leaves it untouched.
    if (QFileInfo::exists(caminho) &&
        ui::MessageDlg(u"O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"_s,
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes)
        return;
    // Exceptions are not caught here: a failure goes to the caller and the success message is not
    // shown.
    report::writePdf(report::generate(ppRelatorio), caminho);
    ui::MessageDlg(u"Relatório exportado com sucesso"_s, ui::mtInformation, ui::mbOK);
}

void TF_Print_Form5::AbrePlanilha(const QString& arquivo)
{
    // The warning appears only when AbreArquivo returns false; the exported file stays in place
    // either way.
    if (!AbreArquivo(arquivo))
        ui::MessageBox(
            u"Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes "
            u"softwares estão instalado!"_s,
            u".:: Advertência ::."_s, ui::MB_OK | ui::MB_ICONWARNING);
}
