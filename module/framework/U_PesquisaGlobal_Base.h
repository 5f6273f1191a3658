#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "module/framework/U_PesquisaGlobal_Painel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace ui {
class DataGrid;
}

// Style of the lookups that wrap a caller's statement: only the grid, or the
// grid with the search panel.
enum pgStyle { pgSingle, pgWordSearch };

// What TF_PesquisaGlobal2 and TF_PesquisaGlobal5 share: the caller's
// statement wrapped between markers, a search by any column with an operator
// and a case option (the typed text bound as a parameter), ordering by a
// clicked title, and the OK / Cancel protocol of Open.
class TPesquisaGlobalColunas : public ui::Form,
                               public TToolBarStrip,
                               public TRadiosCaso,
                               public TBarraPesquisa {
public:
    ~TPesquisaGlobalColunas() override;

    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // columns
    QComboBox* ComboBox2 = nullptr; // operators
    QLineEdit* Word_Search = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    db::Query Query;
    db::DataSource DataSource1;
    QAction* Localizar1 = nullptr; // the grid menu's search item

    // The comparison part of a search condition, against the bound search
    // parameter; the value it gets is left in ValorPredicado.
    QString Predicado(const QString& operador, const QString& valor);
    QString ValorPredicado;

    // Values of the caller's statement, bound by name when it opens and kept
    // through the searches; the lookup forgets them when it closes.
    std::vector<std::pair<QString, rtl::Variant>> Valores;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(const QString& Campo);

protected:
    TPesquisaGlobalColunas(QWidget* AOwner, const QString& Nome, const QStringList& Operadores);

    // Steps of Open around the showing; the dialog's own search button and
    // style rules come from the descendant.
    void AbreConsulta(const QString& SQL, const QString& OrderField);
    void PreencheColunas(int DefaultField, int DefaultOperator);
    rtl::Variant MostraEResultado(int ResultField);
    void Pesquisa();
    // The grid shows every column of the query but those hidden by the descendant.
    virtual bool ColunaOculta(const QString&) const { return false; }
    virtual QToolButton* BotaoPesquisa() const = 0;
    void MontaColunasGrade();
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
};
