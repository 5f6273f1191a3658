#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Custo_Novo;

namespace ui {
class DataEdit;
class DataGrid;
} // namespace ui

// The invoice's financial distribution (group " Distribuição Financeira " of
// the tab "Fin&anceiro"): its value split in amounts over commitments (or,
// with a unified chart, ledger accounts), cost objects and accounts, one row
// at a time through TF_Nota_Entrada_Detalhe_Custo_Novo; the apportionment
// tables; and, while the distribution is in force for the invoice, the rule
// that payables are entered only once the whole value is distributed.
class TNota_Entrada_Custo : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Custo(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Custo() override;

    // Controls.
    QGroupBox* GrCusto = nullptr;
    QWidget* pnDistribuicaoFinanceiraTopo = nullptr; // "Tabela"
    QLineEdit* Edit2 = nullptr;
    QToolButton* SpeedButton2 = nullptr; // table lookup
    QToolButton* SpeedButton3 = nullptr; // apply the table
    QLabel* Label39 = nullptr;           // the table's description
    QWidget* pnBotoesCusto = nullptr;
    QToolButton* b_AdicionaCusto = nullptr;
    QToolButton* b_ModificaCusto = nullptr;
    QToolButton* b_ExcluiCusto = nullptr;
    QLabel* lblEmpenho = nullptr; // "Empenho" / "Conta Contábil"
    ui::DataGrid* view_DistribuicaoCusto = nullptr;
    QMenu* PopupMenuCusto = nullptr;
    QAction* MenuItem2 = nullptr; // "Adiciona"
    QAction* MenuItem4 = nullptr; // "Modifica"
    QAction* MenuItem5 = nullptr; // "Exclui"
    QWidget* pnTotaisCusto = nullptr;
    ui::DataEdit* DBEditDistribuido = nullptr;
    ui::DataEdit* DBEditADistribuir = nullptr;

    db::Query Q_DistribuicaoCusto;
    db::UpdateSql Upd_DistribuicaoCusto;
    db::DataSource DS_DistribuicaoCusto;
    db::Query Q_Total_Custo;
    db::DataSource DS_Total_Custo;
    db::Query Q_VerificaNotasReferenciadas;
    db::Query Q_validaAlteracaoDistribuicao;

    TF_Nota_Entrada_Detalhe_Custo_Novo* Formulario() const { return m_form; }

    // The shell's steps.
    // The editor's show: the reference kind, the group and the chart mode's
    // arrangement, the header's account facts in unified mode.
    void Mostra();
    // The page change: the invoice's reference kind again.
    void ReabreVerificaNotasReferenciadas();
    // The financial tab shown (after the freight apportionment): the rows
    // and their totals.
    void TabSheetCustoShow();
    // The payables rule of the totals; nothing while the totals shown are
    // not the current invoice's.
    void AplicaRegraTitulosPagar();

    // The value of VERIFICANOTAREFERENCIADA for the invoice (0 when closed).
    int Referenciada() const;
    // DATA_SISTEMA_CUSTO_NE set, the invoice's entry date filled and not
    // earlier than it.
    bool DistribuicaoVigente() const;
    void ReabreTotais();
    void ReabreDistribuicao();

    // Handlers.
    void b_AdicionaCustoClick();
    void b_ModificaCustoClick();
    void b_ExcluiCustoClick();
    void SpeedButton2Click();
    void Edit2Exit();
    void SpeedButton3Click();
    void Q_DistribuicaoCustoAfterInsert(db::Dataset& DataSet);
    void Q_DistribuicaoCustoAfterOpen(db::Dataset& DataSet);
    void Q_DistribuicaoCustoAfterScroll(db::Dataset& DataSet);
    void Q_Total_CustoAfterOpen(db::Dataset& DataSet);
    // The checks before a row is stored.
    void Q_DistribuicaoCustoBeforePost(db::Dataset& DataSet);

    // The invoice (the editor's header) and its company.
    db::Query& Nota() const;
    rtl::Variant Empresa() const;
    QString Situacao() const;
    // Binds the invoice's values (invoice, company, user, reference kind)
    // the statement names, and the given ones.
    void Vincula(db::Query& Consulta,
                 std::initializer_list<std::pair<QString, rtl::Variant>> Valores = {}) const;

private:
    void CriaConsultas();
    void CriaControles();
    void CriaTabela(QWidget* pai);
    void CriaMenu();
    void AjustaAltura();
    bool DataAnteriorAoCusto() const;
    // Stores a header being inserted or edited and puts it back into edit.
    void GravaCabecalho();
    // The user's FUNCIONARIO column; null when the user has no row.
    rtl::Variant DireitoUsuario(const char* Coluna) const;
    // Approved or seen titles (not forecasts) among all of the invoice's
    // payables, while payments are approved.
    bool TituloAprovado() const;
    // The checks of a row being stored.
    void VerificaObjetoCusto(db::Dataset& D);
    void VerificaGrupoEmpenho(db::Dataset& D);
    void VerificaConta(db::Dataset& D);
    void VerificaPlanoUnificado(db::Dataset& D);

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    TF_Nota_Entrada_Detalhe_Custo_Novo* m_form = nullptr;
    QPointer<ui::DataGrid> m_grade;
    rtl::Variant m_notaTotais; // the invoice Q_Total_Custo was opened for
};
