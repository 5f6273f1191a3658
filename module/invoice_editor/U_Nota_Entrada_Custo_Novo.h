#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QString>

class QGroupBox;
class QLabel;
class QToolButton;
class TNota_Entrada_Custo;

namespace ui {
class DataEdit;
}

// "Detalhes Distribuição Financeira": one row of the invoice's financial
// distribution (the section's Q_DistribuicaoCusto): its destination
// (commitment or, with a unified chart, ledger account; cost object;
// account in commitment mode) and its amount beside the invoice's totals.
class TF_Nota_Entrada_Detalhe_Custo_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Custo_Novo(QWidget* AOwner, TNota_Entrada_Custo& Secao);
    ~TF_Nota_Entrada_Detalhe_Custo_Novo() override;

    QGroupBox* GroupBox1 = nullptr;  // "Destino"
    QLabel* lblEmpenho = nullptr;    // "Empenho" / "Conta Contábil"
    ui::DataEdit* DBEdit2 = nullptr; // CODIGO_EMPENHO
    QToolButton* b_empenho = nullptr;
    ui::DataEdit* DBText_Empenho = nullptr;
    ui::DataEdit* DBEdit1 = nullptr; // CODIGO_OBJETO_CUSTO
    QToolButton* b_ObjetoCusto = nullptr;
    ui::DataEdit* DBText_ObjetoCusto = nullptr;
    QWidget* Panel1 = nullptr;       // "Conta Contábil"
    ui::DataEdit* DBEdit3 = nullptr; // CONTA
    QToolButton* b_ContaContabil = nullptr;
    ui::DataEdit* DBText_Conta = nullptr;
    QWidget* Panel2 = nullptr;
    ui::DataEdit* DBEdit4 = nullptr; // VALOR
    ui::DataEdit* DBEditDistribuido = nullptr;
    ui::DataEdit* DBEditADistribuir = nullptr;

    db::Query Q_ContaContabil;
    db::Query Q_ConsultaConta;

    int plano_contas_unificado = 0;
    bool vchecaFormShow = false;
    double old_conta = 0;
    double new_conta = 0;
    QString v_ConsultaConta;

    void FormShow(QObject* Sender) override;
    void DBEdit2Enter(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void b_empenhoClick(QObject* Sender);
    void b_ObjetoCustoClick(QObject* Sender);
    void b_ContaContabilClick(QObject* Sender);

    // The row's account facts and the cost-object controls they decide.
    void verifica_conta_contabil(double codigo_empenho);
    // Reopens Q_ContaContabil for a code in the invoice's company.
    void AbreContaContabil(double codigo_empenho);
    // Facts of Q_ContaContabil (0 or null without a row).
    int PossuiCentroCusto() const;
    int ObjetosPermitidos() const;
    rtl::Variant ContaContabilFatos() const;

private:
    db::Query& Linha() const;
    db::Field& Campo(const char* nome) const;
    bool Editando() const;
    bool Unificado() const { return plano_contas_unificado == 1; }
    // The account proposal for the commitment in commitment mode.
    void PropoeConta();
    void TravaObjetoCusto(bool travado);
    // A lookup's choice written into the row, or null when cancelled.
    rtl::Variant Escolhe(const QString& SQL, int Resultado,
                         std::initializer_list<std::pair<QString, rtl::Variant>> Valores = {});
    void LigaF3(ui::DataEdit* edit, QToolButton* botao);

    TNota_Entrada_Custo& m_secao;
};

extern TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo;
