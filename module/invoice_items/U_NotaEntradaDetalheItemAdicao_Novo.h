#pragma once

#include "module/framework/C_DetailGrid5.h"

class QLabel;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataEdit;
}

// "Adição": one addition of an imported item's import declaration, on the
// item form's Q_Adicao. The manufacturer is typed as the supplier's code and
// stored as the supplier's entity.
class TF_NotaEntradaDetalheItemAdicao_Novo : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheItemAdicao_Novo(TF_Nota_Entrada_Detalhe_Item_Novo& Item);
    ~TF_NotaEntradaDetalheItemAdicao_Novo() override;

    void B_CodFabricanteClick();
    void DBEdtCodFabricanteExit(QObject* Sender);

    ui::DataEdit* DBEdit1 = nullptr;            // NUMERO_ADICAO
    ui::DataEdit* DBEdtCodFabricante = nullptr; // CODIGO_FORNECEDOR
    QToolButton* B_CodFabricante = nullptr;
    ui::DataEdit* DBTxtEsportador = nullptr; // RAZAO_SOCIAL_FABRICANTE
    ui::DataEdit* DBEdit3 = nullptr;         // DESCONTO

private:
    TF_Nota_Entrada_Detalhe_Item_Novo& m_item;
};

extern TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo;
