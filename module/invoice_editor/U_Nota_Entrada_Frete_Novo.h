#pragma once

#include "module/framework/C_DetailGrid2.h"

class QToolButton;
class TNota_Entrada_Frete;

namespace ui {
class DataEdit;
}

// "Rateio de Frete": one link of the freight invoice to a goods invoice,
// found by its supplier and number.
class TF_Nota_Entrada_Frete_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Frete_Novo(QWidget* AOwner, TNota_Entrada_Frete& Secao);
    ~TF_Nota_Entrada_Frete_Novo() override;

    ui::DataEdit* DBEdit1 = nullptr; // CODIGO_FORNECEDOR
    QToolButton* b_fornecedor = nullptr;
    ui::DataEdit* DBText1 = nullptr; // RAZAO_SOCIAL
    ui::DataEdit* DBEdit2 = nullptr; // NOTA_ENTRADA
    QToolButton* b_Nota = nullptr;

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void DBEdit1Exit(QObject* Sender);
    void b_fornecedorClick(QObject* Sender);
    void b_NotaClick(QObject* Sender);
    // The goods invoice of the typed supplier and number in the editor's
    // company: one found is taken; several ask the user to pick one.
    void ObtemSequencialNota();

private:
    db::Query& Links() const;
    double Empresa() const;

    TNota_Entrada_Frete& m_secao;
};

extern TF_Nota_Entrada_Frete_Novo* F_Nota_Entrada_Frete_Novo;
