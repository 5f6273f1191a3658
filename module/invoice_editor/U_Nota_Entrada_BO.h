#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QGroupBox;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataGrid;
class DataRadioGroup;
} // namespace ui

// The return occurrence reports (B.O.) of an incoming return invoice: the
// box "Boletim Ocorrência" (GroupBox6) on the first tab of the editor, over
// the editor's Q_BO. Linking a report fills the invoice's client, issue
// date and product totals from it; a card-paid report forces the financial
// rule "Reembolso".
//
// A link or unlink and the invoice's totals it changes are stored together,
// in one save of the invoice: the report's link is written inside the
// editor's save transaction, so they commit or roll back as one.
class TNota_Entrada_BO : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_BO(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_BO() override;

    void SpeedButton8Click(); // add
    void SpeedButton9Click(); // remove the current report of Q_BO
    // Adds a report's total to the invoice, or subtracts it.
    void PreencherDados(double BO, bool Adiciona);
    // A report linked to the invoice belongs to a card-paid sales order.
    bool NotaTemBOCartao(double sequencial);
    // The closing's check: reports linked, the rule shown and none chosen.
    void VerificaRegraFinanceiraBO();
    // The total of a report: its items grouped by outgoing invoice, order,
    // client, product, unit value and unit, each (weight for "KG" or no
    // unit, else quantity) x unit value rounded to 2 decimals; the first
    // outgoing invoice's sum.
    double TotalBO(double BO);

    // The show's steps: the invoice's reports reread, add/remove enabled while
    // the invoice is being edited and the category asks for reports; the rule
    // choice locked by a card-paid report.
    void MostraNota();
    void HabilitaRegraFinanceira();

    // The totals section's recomputation (AtualizaValorNota, Valor_Total,
    // PesoNota) and the client edit's exit handler, run when they exist.
    std::function<void()> AtualizaTotais;
    std::function<void()> ClienteExit;

    QGroupBox* GroupBox6 = nullptr;
    ui::DataGrid* grd_BoletimOcorrencia = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Exclui1 = nullptr;
    ui::DataRadioGroup* GRB_RegraFinanceira = nullptr;
    db::Query Q_BO; // the invoice's reports (SEQUENCIAL_NOTA_ENTRADA)
    db::DataSource DS_BO;
    db::DataSource DS_Nota;

private:
    void CriaControles();
    void LigaNota();
    void ReabreBO();
    void ReabreItens();
    // Stores the invoice and, in the same transaction, links (or unlinks) the report.
    void GravaComVinculo(double BO, bool Vincula);
    void AplicaRegraCartao(bool Editavel);
    double Sequencial() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    // The grid and the rule choice may be gone before this section.
    QPointer<ui::DataGrid> m_grade;
    QPointer<ui::DataRadioGroup> m_regra;
};
