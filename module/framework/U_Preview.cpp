/*
 * Implements the modal report preview and the printing of finished documents. An Execute overload
 * stores its source and empties the viewer; FormShow then focuses the page box, whose enter
 * handler generates or adopts the pages and gives them to the viewer. The page box keeps the focus
 * for most of a showing, so its key handler also does the scrolling. Printing goes through the
 * caller's function, the print dialog, or a replaceable direct printer that is shared by the whole
 * program.
 */
#include "module/framework/U_Preview.h"

#include "platform/os/Shell.h"
#include "platform/report/Document.h"
#include "platform/report/Generator.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

TF_Preview* F_Preview = nullptr;

namespace {

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                        QSize size = {})
{
    auto* button = ui::create<QToolButton>(parent, name);
    button->setText(caption);
    button->setToolTip(hint);
    // Speed and tool-bar buttons never take the focus from the page box.
    button->setFocusPolicy(Qt::NoFocus);
    // A default QSize is invalid, so buttons created without a size keep their natural one.
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}

QFrame* loweredPanel(QWidget* parent, const QString& name)
{
    auto* panel = ui::create<QFrame>(parent, name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent)
    : ui::Form(parent)
{
    setObjectName(u"F_Preview"_s);
    setWindowTitle(u"Visualização"_s);
    resize(979, 692);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = ui::create<QFrame>(this, u"Panel1"_s);
    auto* statusLayout = new QHBoxLayout(Panel1);
    L_Status = ui::create<QLabel>(Panel1, u"L_Status"_s);
    L_Status->setText(u"..."_s);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    ppViewer1 = ui::create<report::PreviewWidget>(this, u"ppViewer1"_s);
    ppViewer1->setDeadSpace(30);
    ppViewer1->viewport()->setBackgroundRole(QPalette::Dark);
    ppViewer1->setZoomMode(report::PreviewWidget::ZoomMode::PageWidth);
    // The viewer never takes the keyboard focus; NumEdit1KeyDown forwards the scrolling keys to it
    // instead.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ppViewer1, 1);

    BuildToolBar();
    layout->addWidget(ToolBar1);
    BuildMenu();

    ui::connectGuarded(ppViewer1, &report::PreviewWidget::pageChanged, this,
                       [this](int) { ppViewer1PageChange(ppViewer1); });
    ui::connectGuarded(ppViewer1, &report::PreviewWidget::statusChanged, this,
                       [this](const QString&) { ppViewer1StatusChange(ppViewer1); });

    OnShow = ui::method(this, &TF_Preview::FormShow);
}

TF_Preview::~TF_Preview()
{
    // The pointer is cleared only when it refers to this window, so destroying another preview
    // leaves it intact.
    if (F_Preview == this)
        F_Preview = nullptr;
}

void TF_Preview::BuildToolBar()
{
    ToolBar1 = ui::create<QFrame>(this, u"ToolBar1"_s);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    const QSize big(87, 50);
    B_Sair = toolButton(ToolBar1, u"B_Sair"_s, u"&Sair"_s, u"Fechar a janela"_s, big);
    B_Imprime = toolButton(ToolBar1, u"B_Imprime"_s, u"&Imprime"_s, u"Imprimir o relatório"_s, big);
    ToolButton7 = ui::create<QFrame>(ToolBar1, u"ToolButton7"_s);
    ToolButton7->setFrameShape(QFrame::VLine);
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(ToolButton7);

    Panel4 = ui::create<QFrame>(ToolBar1, u"Panel4"_s);
    auto* panel4 = new QHBoxLayout(Panel4);
    panel4->setContentsMargins(0, 0, 0, 0);

    Panel2 = loweredPanel(Panel4, u"Panel2"_s);
    auto* pages = new QHBoxLayout(Panel2);
    SpeedButton3 = toolButton(Panel2, u"SpeedButton3"_s, u"|<"_s, u"Primeira página"_s);
    SpeedButton4 = toolButton(Panel2, u"SpeedButton4"_s, u"<"_s, u"Página anterior"_s);
    SpeedButton5 = toolButton(Panel2, u"SpeedButton5"_s, u">"_s, u"Próxima página"_s);
    SpeedButton6 = toolButton(Panel2, u"SpeedButton6"_s, u">|"_s, u"Última página"_s);
    Label2 = ui::create<QLabel>(Panel2, u"Label2"_s);
    Label2->setText(u"Paginação"_s);
    NumEdit1 = ui::create<TNumEdit>(Panel2, u"NumEdit1"_s);
    NumEdit1->setToolTip(u"Ir para a página ..."_s);
    NumEdit1->SetAlignment(TNumEdit::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetValue(1);
    // Enter goes to the typed page instead of the next control.
    ui::setEnterKeeps(NumEdit1);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(NumEdit1),
                       static_cast<QWidget*>(SpeedButton5), static_cast<QWidget*>(SpeedButton6)})
        pages->addWidget(w);
    panel4->addWidget(Panel2);

    Panel3 = loweredPanel(Panel4, u"Panel3"_s);
    auto* zoom = new QHBoxLayout(Panel3);
    Label3 = ui::create<QLabel>(Panel3, u"Label3"_s);
    Label3->setText(u"Zoom"_s);
    AdrockComboBox1 = ui::create<QComboBox>(Panel3, u"AdrockComboBox1"_s);
    AdrockComboBox1->setToolTip(u"Zoom"_s);
    AdrockComboBox1->addItems({u"Largura da Página"_s, u"Página Inteira"_s, u"Tamanho Normal"_s, u"10%"_s,
                               u"25%"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"150%"_s});
    zoom->addWidget(Label3);
    zoom->addWidget(AdrockComboBox1);
    panel4->addWidget(Panel3);
    bar->addWidget(Panel4);
    bar->addStretch(1);

    NumEdit1->OnEnter = ui::guarded(ui::method(this, &TF_Preview::NumEdit1Enter));
    NumEdit1->OnExit = ui::guarded(ui::method(this, &TF_Preview::NumEdit1Exit));
    NumEdit1->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        ui::guard([&] { NumEdit1KeyDown(sender, key, shift); });
    };
    // Connected after the list is filled: adding items to an empty combo box selects the first
    // one, which would otherwise run the handler during construction.
    ui::connectGuarded(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
                       [this](int) { AdrockComboBox1Change(AdrockComboBox1); });
    const std::pair<QToolButton*, void (TF_Preview::*)(QObject*)> clicks[] = {
        {SpeedButton3, &TF_Preview::SpeedButton3Click}, {SpeedButton4, &TF_Preview::SpeedButton4Click},
        {SpeedButton5, &TF_Preview::SpeedButton5Click}, {SpeedButton6, &TF_Preview::SpeedButton6Click},
        {B_Imprime, &TF_Preview::B_ImprimeClick},       {B_Sair, &TF_Preview::B_SairClick},
    };
    // The button and handler are copied into the lambda because the `clicks` array is gone when
    // this method returns.
    for (const auto& [button, handler] : clicks)
        ui::connectGuarded(
            button, &QToolButton::clicked, this,
            [this, button = button, handler = handler](auto&&...) { (this->*handler)(button); });
}

void TF_Preview::BuildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // An entry with a null handler is a separator; its caption and key are not read.
    struct Item {
        const char16_t* name;
        const char16_t* caption;
        QKeySequence key;
        void (TF_Preview::*handler)(QObject*);
    };
    const Item items[] = {
        {u"Imprime1", u"Imprime", QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Preview::Imprime1Click},
        {u"N1", nullptr, {}, nullptr},
        {u"Irparapgina1", u"Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G),
         &TF_Preview::Irparapgina1Click},
        {u"Zoom1", u"Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z), &TF_Preview::Zoom1Click},
        {u"N3", nullptr, {}, nullptr},
        {u"Sair1", u"Sair", QKeySequence(Qt::Key_Escape), &TF_Preview::Sair1Click},
    };
    for (const Item& item : items) {
        if (!item.handler) {
            PopupMenu1->addSeparator()->setObjectName(QString::fromUtf16(item.name));
            continue;
        }
        QAction* action = PopupMenu1->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromUtf16(item.name));
        action->setShortcut(item.key);
        const auto handler = item.handler;
        ui::connectGuarded(action, &QAction::triggered, this,
                           [this, action, handler](auto&&...) { (this->*handler)(action); });
        // The form previews the short-cut keys, so they work wherever the focus is.
        bindKey(item.key, [this, action, handler] { (this->*handler)(action); });
    }
    // Escape is already bound to Sair1 above, so the form's own handling is switched off and the
    // key closes the window through B_Sair.
    setEscapeCloses(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

// Only the address of the report is kept, and the pages are generated once the window is showing,
// so the report must live until ShowModal returns. The fields of the other overload are cleared
// because a leftover m_imprime would take over the print button.
void TF_Preview::Execute(report::Report& Report)
{
    m_report = &Report;
    m_pronto.reset();
    m_imprime = nullptr;
    m_document.reset();
    ppViewer1->setDocument(nullptr);
    setWindowState(windowState() | Qt::WindowMaximized);
    ShowModal();
}

void TF_Preview::Execute(std::shared_ptr<const report::Document> Documento, std::function<void()> Imprime)
{
    // NumEdit1Enter prefers m_report, so it must be null here for the ready-made pages to be
    // shown.
    m_report = nullptr;
    m_pronto = std::move(Documento);
    m_imprime = std::move(Imprime);
    m_document.reset();
    ppViewer1->setDocument(nullptr);
    setWindowState(windowState() | Qt::WindowMaximized);
    ShowModal();
}

void TF_Preview::FormShow(QObject*)
{
    // Must come before setFocus below: taking the focus runs NumEdit1Enter, which returns at once
    // while Executed is still true from an earlier showing.
    Executed = false;
    // Without the blocker, resetting the list would run AdrockComboBox1Change, which sets the zoom
    // and moves the focus.
    const QSignalBlocker noZoomChange(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus(Qt::TabFocusReason);
}

void TF_Preview::NumEdit1Enter(QObject*)
{
    // The box is entered many times in a showing, for instance after each zoom change; only the
    // first entry that has a source loads pages.
    if (Executed || (!m_report && !m_pronto))
        return;
    std::shared_ptr<const report::Document> document =
        m_report ? std::make_shared<report::Document>(report::generate(*m_report)) : m_pronto;
    // m_document shares ownership with the viewer, so the print button prints the very pages on
    // display.
    m_document = document;
    ++m_generations;
    // Set only after generation has succeeded: if generate throws, the next entry into the box
    // tries again.
    Executed = true;
    ppViewer1->setDocument(std::move(document));
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::NumEdit1Exit(QObject*)
{
    // Runs on leaving the box and on Enter. The fraction is cut off, so 3.7 would go to page 3.
    ppViewer1->goToPage(static_cast<int>(std::trunc(NumEdit1->Value())));
}

void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // Keys of the numeric keypad carry an extra modifier; without removing it, Ctrl+End typed
    // there would not count as Ctrl. The match is exact, so Ctrl+Shift+End scrolls to the bottom
    // instead of going to the last page.
    const Qt::KeyboardModifiers held = Shift & ~Qt::KeypadModifier;
    const bool ctrl = held == Qt::ControlModifier;
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        ppViewer1->scrollPageUp();
        break;
    case Qt::Key_PageDown:
        ppViewer1->scrollPageDown();
        break;
    case Qt::Key_End:
        ctrl ? ppViewer1->lastPage() : ppViewer1->scrollToBottom();
        break;
    case Qt::Key_Home:
        ctrl ? ppViewer1->firstPage() : ppViewer1->scrollToTop();
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        // Other keys, digits among them, keep their code and reach the box as typing.
        return;
    }
    Key = 0;
}

void TF_Preview::AdrockComboBox1Change(QObject*)
{
    using Zoom = report::PreviewWidget::ZoomMode;
    // The choice is made by caption, so these texts must match the list filled in BuildToolBar.
    // For "75%" the last character is dropped and 75 is passed on.
    const QString item = AdrockComboBox1->currentText();
    if (item == u"Largura da Página"_s)
        ppViewer1->setZoomMode(Zoom::PageWidth);
    else if (item == u"Página Inteira"_s)
        ppViewer1->setZoomMode(Zoom::WholePage);
    else if (item == u"Tamanho Normal"_s)
        ppViewer1->setZoomPercent(100);
    else if (item.endsWith(u'%'))
        ppViewer1->setZoomPercent(item.chopped(1).toInt());
    // Back to the page box, so that the scrolling keys work again right after a zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange(QObject*)
{
    // Keeps the box in step with the viewer; otherwise leaving it would jump back to the old
    // number.
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::SpeedButton3Click(QObject*)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject*)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject*)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject*)
{
    ppViewer1->lastPage();
}

void TF_Preview::B_ImprimeClick(QObject*)
{
    // The caller's function wins over the dialog. Before any pages are loaded m_document is null
    // and the click does nothing.
    if (m_imprime)
        m_imprime();
    else if (m_document)
        ImprimeDocumento(*m_document, this);
}

void TF_Preview::B_SairClick(QObject*)
{
    close();
}

void TF_Preview::Imprime1Click(QObject*)
{
    // Going through the button gives the menu item, Ctrl+P and the button one print path.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click(QObject*)
{
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Zoom1Click(QObject*)
{
    AdrockComboBox1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Sair1Click(QObject*)
{
    B_Sair->click();
}

bool ImprimeDocumento(const report::Document& Documento, QWidget* Parent)
{
    return ImprimeDocumento(Documento, Parent, QString());
}

// The name set before Execute is only a proposal; what the dialog holds afterwards decides. The
// output file is checked first, so it wins over a printer name. True means that the dialog was
// accepted, not that the printing succeeded.
bool ImprimeDocumento(const report::Document& Documento, QWidget*, const QString& Impressora)
{
    ui::PrintDialog dialog;
    dialog.PrinterName = Impressora;
    // Without a printer of the caller's, the one the report is meant for,
    // when this workstation has it.
    if (dialog.PrinterName.isEmpty() && os::shell().printers().contains(Documento.page.printer))
        dialog.PrinterName = Documento.page.printer;
    if (!dialog.Execute())
        return false;
    // Printed into a file (the dialog's PDF printer): the pages go there.
    if (!dialog.OutputFile.isEmpty()) {
        report::writePdf(Documento, dialog.OutputFile);
        return true;
    }
    // No printer chosen: the default one, the same road as a print without a dialog.
    if (dialog.PrinterName.isEmpty()) {
        // This also passes through a function installed with DefineImpressoraDireta.
        ImprimeDocumentoDireto(Documento);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!dialog.PrinterName.isEmpty())
        printer.setPrinterName(dialog.PrinterName);
    report::print(Documento, printer);
    return true;
}

namespace {

void imprimePadrao(const report::Document& Documento)
{
    // A QPrinter without a printer name uses the system's default printer.
    QPrinter printer(QPrinter::HighResolution);
    report::print(Documento, printer);
}

TImpressoraDireta& impressoraDireta()
{
    // Created on first use, so it is ready even for a call made during static initialisation. The
    // reference lets DefineImpressoraDireta replace the content.
    static TImpressoraDireta atual = imprimePadrao;
    return atual;
}

} // namespace

void ImprimeDocumentoDireto(const report::Document& Documento)
{
    impressoraDireta()(Documento);
}

TImpressoraDireta DefineImpressoraDireta(TImpressoraDireta Impressora)
{
    // The slot is refilled right after the move, and an empty function puts imprimePadrao back, so
    // ImprimeDocumentoDireto always has something to call. To install a function for a while, keep
    // the returned one and pass it in again afterwards.
    TImpressoraDireta previous = std::move(impressoraDireta());
    impressoraDireta() = Impressora ? std::move(Impressora) : TImpressoraDireta(imprimePadrao);
    return previous;
}
