#pragma once

#include "module/framework/C_TeclaEnter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QChar>

#include <functional>

class QMenu;
class QToolBar;
class QToolButton;
class QFrame;

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// The print-dialog bases: a tool bar with "&Visualiza", "&Imprime" and
// "&Sair" whose preview and print clicks are guarded: the pending edit is
// stored first, and a click while one of them still runs is ignored.
// Descendants override B_VisualizaClick / B_ImprimeClick (or set
// EventoVisualizaFilho / EventoImprimeFilho).
class TF_Print_FormBase : public ui::Form {
    Q_OBJECT
public:
    QFrame* Panel_ToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Sair = nullptr;
    QWidget* Panel_Client = nullptr; // where descendants lay out their parameters
    QMenu* PopupMenu1 = nullptr;
    // The printer choice descendants offer before printing (with page numbers).
    ui::PrintDialog PrintDialog1;

    bool BotaoClicado = false;
    std::function<void(QObject*)> EventoVisualizaFilho;
    std::function<void(QObject*)> EventoImprimeFilho;

    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    // Enter moves to the next control; in a grid it selects the next column.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // The guard around the descendant's handler of one of the two buttons.
    void ExecutaProtegido(const std::function<void(QObject*)>& Evento, QObject* Sender);

protected:
    TF_Print_FormBase(QWidget* parent, int ButtonWidth, TRegraEnter RegraEnter);
    void FormCreate();

private:
    TRegraEnter m_regraEnter;
};

// Classic line. On showing, preview and print are enabled by the form's
// "print" right.
class TF_Print_Form : public TF_Print_FormBase {
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget* parent = nullptr);
    QFrame* ToolButton7 = nullptr;
    void FormShow(QObject* Sender);

    // The rights check by action and form name (the global routines' check).
    using TVerificaPermissao = std::function<bool(const QString& Acao, const QString& Form)>;
    static TVerificaPermissao DefineVerificaPermissao(TVerificaPermissao Verifica);
};

// 5 line: also the export of a query to a spreadsheet file and of a report
// to PDF, and a shortcut to the preview window.
class TF_Print_Form5 : public TF_Print_FormBase {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    QToolButton* B_Exportar = nullptr; // hidden; no handler in the base
    QToolButton* B_Envia = nullptr;    // no handler in the base

    void FormShow(QObject* Sender) {}

    // Shows the report in the preview window.
    void Preview(QObject* Sender, report::Report& Relatorio);
    // Opens the export dialog on the query and the report.
    void exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
    // Writes the query to a spreadsheet file; errors are reported, not raised.
    void exportar_excel2(db::Dataset& Q_Registro, const QString& caminho);
    // Prints the report to a PDF file, asking before overwriting one.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // Opens a spreadsheet file in the office program.
    void AbrePlanilha(const QString& arquivo);
};

extern TF_Print_Form5* F_Print_Form5;
