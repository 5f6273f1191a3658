#pragma once

#include "module/framework/C_DetailGrid2.h"

class TNota_Entrada_Impostos;

namespace ui {
class DataEdit;
class DataRadioGroup;
} // namespace ui

// "Nota Entrada Tributação Detalhe ": one taxation line of the invoice
// (the taxes tab's Q_Grid_Tributacao as main table, its controls bound to
// the tab's ds_grid_tributacao). Only a typed line ('M') of an invoice that
// is no freight invoice can be changed, and then only as "Isentas" or
// "Outras" with its base; rate and value are the generated lines'.
class TF_Nota_Entrada_Detalhe_Tributacao_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Tributacao_Novo(TNota_Entrada_Impostos& Secao);
    ~TF_Nota_Entrada_Detalhe_Tributacao_Novo() override;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void rtipoimpostoClick(QObject* Sender = nullptr);
    void DBEdit2Exit(QObject* Sender = nullptr);
    void cxExit(QObject* Sender = nullptr);
    void HabilitaDesabilita();

    // The tax type and kind of taxation selected (0 when none).
    double TipoImpostoEscolhido() const;
    double TipoTributacaoEscolhido() const;

    QWidget* PnlTributacao = nullptr;
    ui::DataEdit* DBEdit1 = nullptr;            // BASE_CALCULO
    ui::DataEdit* DBEdit2 = nullptr;            // ALIQUOTA
    ui::DataEdit* DBEdit3 = nullptr;            // IMPOSTO_CREDITADO
    ui::DataEdit* DBEdit4 = nullptr;            // ALIQUOTA_ICMS_CORRESP
    ui::DataEdit* DBEdit5 = nullptr;            // OBSERVACOES
    ui::DataRadioGroup* cx = nullptr;           // CODIGO_TIPO_TRIBUTACAO
    ui::DataRadioGroup* rtipoimposto = nullptr; // CODIGO_TIPO_IMPOSTO

private:
    void CriaControles();
    bool Inserindo() const;
    bool Editavel() const;

    TNota_Entrada_Impostos& Secao;
};
