#pragma once

#include "platform/ui/Form.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QFrame;
class QToolButton;
class TNumEdit;

namespace report {
class PreviewWidget;
class Report;
struct Document;
} // namespace report

// The one preview window of the module's reports: the pages in the viewer
// with page navigation, a page-number box, a zoom list and printing. The
// report is generated when the page box first takes the focus in a showing,
// which happens as the window opens (it is first in tab order).
class TF_Preview : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Shows the report modally; returns when the window closes.
    void Execute(report::Report& Report);
    // Shows pages made elsewhere (a character-mode job) modally; the print
    // button runs Imprime, when given, instead of the print dialog.
    void Execute(std::shared_ptr<const report::Document> Documento, std::function<void()> Imprime = {});

    report::PreviewWidget* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QFrame* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QFrame* ToolButton7 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLabel* Label2 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // The report has been generated into the viewer during this showing.
    bool Executed = false;
    // Times the report was generated (one per showing).
    int GenerationCount() const { return m_generations; }

    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(QObject* Sender);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

private:
    void BuildToolBar();
    void BuildMenu();

    report::Report* m_report = nullptr;
    std::shared_ptr<const report::Document> m_document;
    std::shared_ptr<const report::Document> m_pronto;
    std::function<void()> m_imprime;
    int m_generations = 0;
};

// The application's preview window while one is shown.
extern TF_Preview* F_Preview;

// Prints a generated report after the print dialog (printer and page
// choice); false when the user cancels it.
bool ImprimeDocumento(const report::Document& Documento, QWidget* Parent);
// The same with `Impressora` proposed in the dialog (none: the printer the
// report is meant for when the spooler knows it, else the default).
bool ImprimeDocumento(const report::Document& Documento, QWidget* Parent, const QString& Impressora);

// Prints a generated report on the default printer, without a dialog.
void ImprimeDocumentoDireto(const report::Document& Documento);
// Where printing without a dialog goes; the default is the system's default
// printer (tests install a recorder). Returns the previous one.
using TImpressoraDireta = std::function<void(const report::Document& Documento)>;
TImpressoraDireta DefineImpressoraDireta(TImpressoraDireta Impressora);
