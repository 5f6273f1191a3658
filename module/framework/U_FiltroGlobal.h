#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/FieldType.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QGroupBox;

namespace db {
class Query;
}
namespace ui {
class PageControl;
}

// One parameter of the filtered query, kept while the dialog works:
// 0 value, 1 name, 2 data type.
struct TValorParametroFiltro {
    rtl::Variant Valor;
    QString Nome;
    db::FieldType Tipo = db::FieldType::Unknown;
};

// The condition editor of the classic list form: the user writes (or
// assembles with the operator buttons) the condition of a WHERE clause and
// picks the ordering; the dialog wraps the list's initial statement,
// validates the result against the database and hands the new statement back.
//
// Values typed through the operator buttons become properly quoted literals
// in the condition text; the condition must stay one condition of the list's
// query (see CondicaoIsolada), or OK reports it as an invalid filter.
class TF_FiltroGlobal : public ui::Form, public TToolBarStrip {
public:
    explicit TF_FiltroGlobal(QWidget* AOwner = nullptr);
    ~TF_FiltroGlobal() override;

    QWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QPlainTextEdit* MemoWhere = nullptr;
    QListWidget* ListFieldWhere = nullptr;
    QListWidget* ListFieldOrder = nullptr;
    QListWidget* ListFieldOrderSelect = nullptr;
    QCheckBox* ckDesc = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // &Limpar
    QToolButton* SpeedButton2 = nullptr;  // &Restaurar
    QToolButton* SpeedButton3 = nullptr;  // =
    QToolButton* SpeedButton4 = nullptr;  // (
    QToolButton* SpeedButton5 = nullptr;  // )
    QToolButton* SpeedButton6 = nullptr;  // <>
    QToolButton* SpeedButton7 = nullptr;  // Iniciado por
    QToolButton* SpeedButton8 = nullptr;  // OU
    QToolButton* SpeedButton9 = nullptr;  // E
    QToolButton* SpeedButton10 = nullptr; // Finalizado por
    QToolButton* SpeedButton11 = nullptr; // Contendo
    QToolButton* SpeedButton12 = nullptr; // Período
    QToolButton* SpeedButton13 = nullptr; // <=
    QToolButton* SpeedButton14 = nullptr; // <
    QToolButton* SpeedButton15 = nullptr; // >=
    QToolButton* SpeedButton16 = nullptr; // >
    QToolButton* B_adiciona = nullptr;
    QToolButton* B_Remove = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    // Set by the caller.
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    // While Filtro runs.
    db::Query* MTable = nullptr;
    int ParametersCount = 0;
    std::vector<TValorParametroFiltro> ParametersValues;
    QString StrWhere;
    QString ResultCommand;

    // Loads the columns and parameters of MainTable, shows the dialog (or,
    // Oculto, runs the OK step unseen) and returns the new statement; on
    // Cancel MainTable's current text.
    QString Filtro(db::Query& MainTable, bool Oculto);

    // The ordering as Delphi's comma text of ListFieldOrderSelect.
    QString OrdemCommaText() const;
    void SetOrdemCommaText(const QString& Texto);

    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void OperadorLogicoClick(QObject* Sender);
    void ComparacaoClick(QObject* Sender);
    void PadraoClick(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void B_adicionaClick(QObject* Sender);
    void B_RemoveClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);

private:
    QString CampoSelecionado() const;
    db::FieldType TipoCampo(const QString& Campo) const;
    void Acrescenta(const QString& Texto);
    // Runs the OK step; false when the statement is invalid (already reported).
    bool ExecutaOK();
};

extern TF_FiltroGlobal* F_FiltroGlobal;
