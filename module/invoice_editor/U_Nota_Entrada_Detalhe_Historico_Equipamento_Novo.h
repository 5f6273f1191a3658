#pragma once

#include "module/framework/C_DetailGrid2.h"

class QToolButton;
class TNota_Entrada_Equipamento;

namespace ui {
class DataEdit;
class DataMemo;
} // namespace ui

// "Detalhes Histórico do Equipamento": one asset's note of the invoice.
class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(QWidget* AOwner, TNota_Entrada_Equipamento& Secao);
    ~TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo() override;

    ui::DataEdit* DBEdit4 = nullptr; // CODIGO_BEM
    QToolButton* b_equipamento = nullptr;
    ui::DataEdit* DBText1 = nullptr; // DESCRICAO
    ui::DataMemo* DBMemo1 = nullptr; // OBSERVACOES

    // The typed asset must be one of the invoice's: it fills the note's asset.
    void DBEdit4Exit(QObject* Sender);
    void b_equipamentoClick(QObject* Sender);

private:
    TNota_Entrada_Equipamento& m_secao;
};

extern TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo;
