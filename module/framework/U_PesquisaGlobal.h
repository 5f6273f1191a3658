#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_PesquisaGlobal_Painel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace ui {
class DataGrid;
}

// The classic lookup: the caller writes the whole statement into Query
// (for a searchable lookup with a LIKE against the parameter WordSearch),
// sets ResultField and WordSearch and calls Open:
//     F_PesquisaGlobal->Query.SQL.Clear();
//     F_PesquisaGlobal->Query.SQL.Add(u"SELECT CODIGO, NOME FROM ... WHERE UPPER(NOME) LIKE :WordSearch"_s);
//     F_PesquisaGlobal->ResultField = 1;
//     F_PesquisaGlobal->WordSearch = true;
//     rtl::Variant codigo = F_PesquisaGlobal->Open();
// The typed text reaches the statement only as the parameter's value.
class TF_PesquisaGlobal : public ui::Form, public TToolBarStrip, public TBarraPesquisa {
public:
    explicit TF_PesquisaGlobal(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal() override;

    QWidget* Panel1 = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioButton1 = nullptr; // Conteúdo
    QRadioButton* RadioButton2 = nullptr; // Iniciado por
    QRadioButton* RadioButton3 = nullptr; // Finalizado por
    ui::DataGrid* DBGrid1 = nullptr;
    db::Query Query;
    db::DataSource DataSource1;
    QAction* Pesquisar2 = nullptr; // the grid menu's search item

    int ResultField = 1;
    bool WordSearch = false;
    std::vector<rtl::Variant> Results;

    rtl::Variant Open();
    rtl::Variant GetResults(int index) const;

    void FormShow(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    // Title click: alternates ascending / descending by the column; a
    // failing reorder puts the previous statement back ("Erro no filtro!").
    void OrdenaPesquisaPorColuna(const QString& Campo);

private:
    void AtribuiParametro();
    void MontaColunasGrade();
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
