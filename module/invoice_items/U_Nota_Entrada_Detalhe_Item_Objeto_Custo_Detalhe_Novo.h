#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/Query.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataEdit;
}

// One cost distribution row of an item: its value, commitment (accounting
// account), cost object and asset, and, as the category and the material
// ask, fuel data or a maintenance work order. Its main dataset is the item
// form's Q_Objeto_Custo_Empenho; the row's checks run in that dataset's
// before-post event, on the item form.
class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(TF_Nota_Entrada_Detalhe_Item_Novo& Item);
    ~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo() override;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;

    void b_empenhoClick();
    void DBEdit2Exit(QObject* Sender);
    void b_objeto_custoClick();
    void DBEdit1Exit(QObject* Sender);
    void b_equipamentoClick();
    void DBEdit4Exit(QObject* Sender);
    void DBEditNROSExit(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void Atualiza_Valores();

    // Which groups the show left visible: the row's checks follow them.
    bool PedeBem() const;
    bool PedeCombustivel() const;
    bool PedeManutencao() const;

    int plano_contas_unificado = 0;

    ui::DataEdit* DBEdit3 = nullptr; // VALOR
    QLabel* lblDistribuido = nullptr;
    QLabel* lblADistribuir = nullptr;
    QGroupBox* gpbDestino = nullptr;
    ui::DataEdit* DBEdit2 = nullptr; // CODIGO_EMPENHO
    QToolButton* b_empenho = nullptr;
    QLabel* txtEmpenho = nullptr;
    ui::DataEdit* DBEdit1 = nullptr; // CODIGO_OBJETO_CUSTO
    QToolButton* b_objeto_custo = nullptr;
    QLabel* txtObjetoCusto = nullptr;
    QLabel* lblBem = nullptr;
    ui::DataEdit* DBEdit4 = nullptr; // CODIGO_BEM
    QToolButton* b_equipamento = nullptr;
    QLabel* txtBem = nullptr;
    QGroupBox* gpbFrotas = nullptr;
    ui::DataEdit* edtQuantidadeComb = nullptr;
    ui::DataEdit* edtKMAtual = nullptr;
    QGroupBox* grpManutencaoIndustrial = nullptr;
    ui::DataEdit* DBEditNROS = nullptr;
    ui::DataEdit* DBEditQTOS = nullptr;
    QGroupBox* gpOrdemServicoFrotas = nullptr;
    ui::DataEdit* DBEdit6 = nullptr;
    ui::DataEdit* DBEdit5 = nullptr;

    // The account rule of a commitment under the unified chart: Q_ContaContabil
    // holds its cost-centre flag and cost objects, and the row's cost object
    // follows them.
    void verifica_conta_contabil(const rtl::Variant& CodigoEmpenho);
    // The row's account under the unified chart, before it is stored.
    void ValidaContaContabil(db::Dataset& Linha);
    db::Query Q_ContaContabil;
    void b_pesquisaOrdemServicoFrotasClick();
    void b_OrdemServicoFrotasClick();
    void DBEdit6Exit(QObject* Sender);
    QToolButton* b_pesquisaOrdemServicoFrotas = nullptr;
    QToolButton* b_OrdemServicoFrotas = nullptr;
    QLabel* txtOrdemIndustrial = nullptr; // DESC_ORDEM_SERVICO
    QLabel* txtOrdemFrotas = nullptr;     // DESC_ORDEM_SERVICO

private:
    void CriaOrdensServico();
    void PropoeOrdemIndustrial();
    QString SQLObjetoCusto(bool porCodigo) const;
    QString SQLEmpenhoAplicacaoDireta(bool porCodigo) const;
    QString CondicaoReferenciaItem(const QString& conta, bool matriz) const;
    // The values the commitment and cost-object statements bind.
    void VinculaEmpenho(db::Query& q) const;
    int Referenciada() const;
    void MostraTextos();
    void Trava(bool travado);
    QString SQLEmpenho(bool porCodigo) const;
    TF_Nota_Entrada_Detalhe_Item_Novo& m_item;
};

extern TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo*
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
