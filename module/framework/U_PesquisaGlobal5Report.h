#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_PesquisaGlobal_Base.h"
#include "module/framework/U_PesquisaGlobal_Painel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {
class DataGrid;
}

// What the caller sets before each Open of TF_PesquisaGlobal5Report; reset
// after every use.
struct TParametrosPesquisa {
    QString Sql;
    rtl::Variant ResultField = rtl::Variant(std::int64_t(1));     // multiple selection: 0-based, SEL counted
    rtl::Variant DefaultField = rtl::Variant(std::int64_t(2));    // 1-based search column
    rtl::Variant DefaultOperator = rtl::Variant(std::int64_t(3)); // 1-based: "Contendo"
    QString nomeCampoAtivo; // upper-case column of the active flag (1 / 0); empty: none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // marks in a column named SEL
};

// The lookup that returns one row's texts or, with multiple selection, one
// column of every marked row, optionally restricted to active or inactive rows:
//     F_PesquisaGlobal5Report->parametrosPesquisa.Sql = u"SELECT ID, NOME, ATIVO FROM ..."_s;
//     std::unique_ptr<QStringList> linha = F_PesquisaGlobal5Report->Open();
//     if (linha) codigo = linha->at(0);
// Open returns nullptr when cancelled; a database error inside Open is
// reported through the error dialog and also returns nullptr.
class TF_PesquisaGlobal5Report : public ui::Form,
                                 public TToolBarStrip,
                                 public TRadiosCaso,
                                 public TBarraPesquisa {
public:
    explicit TF_PesquisaGlobal5Report(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
    db::Query Query;
    db::DataSource DataSource1;
    QAction* Localizar1 = nullptr; // the grid menu's search item

    std::unique_ptr<QStringList> Open();
    QString Predicado(const QString& operador, const QString& valor);
    void LimpaParametros();

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);

private:
    void AbreConsultaBase();
    void MontaColunasGrade();
    void MarcaTodos(int Modo);
    bool m_tag = false;
    QStringList m_colunasGrade;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
