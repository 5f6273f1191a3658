#pragma once

#include "module/framework/C_DetailGrid2.h"

class QToolButton;
class TNota_Entrada_Impostos;

namespace ui {
class DataCheckBox;
class DataEdit;
} // namespace ui

// "Detalhes Imposto": one of the invoice's other taxes (the taxes tab's
// Q_Outra_Tributacao as main table, its controls bound to the tab's
// DS_Outra_Tributacao): the tax type with its lookup, the retention code
// when the type goes to the DIRF, base, rate and the value, computed from
// them unless released by hand. Storing a line regenerates the invoice's
// taxation in the same unit of work.
class TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(TNota_Entrada_Impostos& Secao);
    ~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo() override;

    void FormShow(QObject* Sender) override;
    void DBEdit4Exit(QObject* Sender = nullptr);
    void b_impostoClick(QObject* Sender = nullptr);
    void DBEdit5Exit(QObject* Sender = nullptr);
    void b_CodigoRetencaoClick(QObject* Sender = nullptr);
    void DBEdit1Exit(QObject* Sender = nullptr);
    void DBEdit2Exit(QObject* Sender = nullptr);
    void chkLiberadoImpostoClick(QObject* Sender = nullptr);

    ui::DataEdit* DBEdit4 = nullptr; // CODIGO_TIPO_IMPOSTO
    QToolButton* b_imposto = nullptr;
    ui::DataEdit* DBText3 = nullptr; // NOME_IMPOSTO
    QWidget* PanelCodigoRetencao = nullptr;
    ui::DataEdit* DBEdit5 = nullptr; // CODIGO_RETENCAO
    QToolButton* b_CodigoRetencao = nullptr;
    ui::DataEdit* DBText1 = nullptr; // DESCRICAO_CODIGO_RETENCAO
    ui::DataEdit* DBEdit1 = nullptr; // BASE_CALCULO
    ui::DataEdit* DBEdit2 = nullptr; // ALIQUOTA
    ui::DataEdit* DBEdit3 = nullptr; // IMPOSTO_CREDITADO
    ui::DataCheckBox* chkLiberadoImposto = nullptr;

    double baseCalculo_Old = 0;
    double baseCalculo_New = 0;
    double aliquota_Old = 0;
    double aliquota_New = 0;

private:
    void CriaControles();
    bool Editando() const;
    bool Fechada() const;
    double Campo(const char* nome) const;
    // Types 1 and 2 on a freight invoice, 1, 2, 3, 4, 8 and 11 otherwise.
    QString TiposExcluidos() const;
    void Trava(bool Fechada);

    TNota_Entrada_Impostos& Secao;
};
