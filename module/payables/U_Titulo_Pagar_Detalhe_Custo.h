#pragma once

#include "module/framework/C_DetailGrid2.h"

class TF_Titulo_Pagar_Detalhe;

namespace ui {
class DataEdit;
class DataMemo;
} // namespace ui

// One cost-distribution row of a title: value, cost object, commitment and
// note, on the editor's Q_Custo_Titulo_Pagar.
class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe& Editor);

    ui::DataEdit* DBEdit1 = nullptr; // value
    ui::DataEdit* DBEdit2 = nullptr; // cost object
    ui::DataEdit* DBEdit3 = nullptr; // commitment
    ui::DataMemo* DBMemo1 = nullptr; // note

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;

private:
    TF_Titulo_Pagar_Detalhe& m_editor;
};
