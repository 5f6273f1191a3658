#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class DataComboBox;
class DataControlGrid;
class DataEdit;
} // namespace ui

namespace db {
class Params;
class Query;
} // namespace db

// The criteria dialog of the 5-line list form: rows of column, operator and
// one or two values joined by E (AND) or OU (OR). On OK the dialog writes
// the WHERE clause between the statement's markers, every typed value bound
// as a parameter of its own (KFILTRO_n), validates it and reopens the list.
//
// The criteria live in Q_Criterio, a memory table of the columns CONECTOR,
// CAMPO, OPERADOR, VALOR1 and VALOR2 that the list form fills and reads back;
// the user edits them in the control grid DBCtrlGrid1, one row a criterion,
// adding and removing rows with the navigator's two buttons.
class TF_FiltroGlobal2 : public ui::Form, public TToolBarStrip {
public:
    explicit TF_FiltroGlobal2(QWidget* AOwner = nullptr);
    ~TF_FiltroGlobal2() override;

    db::MemDataset Q_Criterio;
    db::DataSource DS_Criterio;

    QWidget* Panel1 = nullptr;
    ui::DataControlGrid* DBCtrlGrid1 = nullptr;
    ui::DataComboBox* DBComboBox3 = nullptr; // CONECTOR
    ui::DataComboBox* DBComboBox1 = nullptr; // CAMPO
    ui::DataComboBox* DBComboBox2 = nullptr; // OPERADOR
    ui::DataEdit* DBEdit1 = nullptr;         // VALOR1
    ui::DataEdit* DBEdit2 = nullptr;         // VALOR2
    QWidget* Panel2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    // The navigator: insert and delete (without confirmation) only.
    QWidget* DBNavigator1 = nullptr;
    QToolButton* nbInsert = nullptr;
    QToolButton* nbDelete = nullptr;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    // The column list of the CAMPO choice and the operators of OPERADOR.
    QStringList ItensCampo;
    static const QStringList& ItensOperador();

    std::vector<rtl::Variant> ParametersValues;
    QString CampoDefault;
    bool OK = false;

    // Shows the dialog over the list's query and, on OK with a valid
    // criterion, rewrites and reopens it and sets OK.
    void Filtro(db::Query& MTable);

    void B_OK1Click(QObject* Sender);
    void B_Cancela1Click(QObject* Sender);
    void Q_CriterioAfterInsert(db::Dataset& DataSet);
    // Keeps the values consistent with the operator of the current row.
    void DBComboBox2Change(QObject* Sender);
    // Whether VALOR1 / VALOR2 of the current row take a value.
    bool Valor1Editavel() const;
    bool Valor2Editavel() const;
    // Entering or clicking a value edit opens it only where the operator
    // takes that value.
    void DBEdit1Click(QObject* Sender);
    void DBEdit2Click(QObject* Sender);

private:
    void CriaEditorCriterios();
    bool TestaCriterio(db::Query& MTable, const QStringList& Linhas, const db::Params& Criterios);
    void DevolveParametros(db::Query& Query, const db::Params& Criterios) const;
};

extern TF_FiltroGlobal2* F_FiltroGlobal2;
