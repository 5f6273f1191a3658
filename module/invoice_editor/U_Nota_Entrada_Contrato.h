#pragma once

#include "platform/db/DataSource.h"

#include <QObject>
#include <QString>

class QGroupBox;
class QLabel;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataDateEdit;
class DataEdit;
} // namespace ui

// The header group "Contrato Despesas" of a contract-expense invoice: the
// supplier's contract and the instalment of it that settles the invoice.
// The instalment's title key, due date and contract are stored with the
// header; its number and value are shown from the linked title.
class TNota_Entrada_Contrato : public QObject {
    Q_OBJECT
public:
    TNota_Entrada_Contrato(TF_Nota_Entrada_Detalhe_Novo& Editor, QObject* Pai);
    ~TNota_Entrada_Contrato() override;

    QGroupBox* grbContratoDespesas = nullptr;
    QLabel* lblContrato = nullptr;
    ui::DataEdit* edtContrato = nullptr; // ID_CONTRATO
    QToolButton* btnContrato = nullptr;
    ui::DataEdit* txtContrato = nullptr; // DESCRICAO_CONTRATO
    QLabel* lblParcela = nullptr;
    ui::DataEdit* edtParcela = nullptr; // NUMERO_TITULO
    QToolButton* btnParcela = nullptr;
    QLabel* lblValor = nullptr;
    QLabel* txtValor = nullptr;
    QLabel* lblVencimento = nullptr;
    ui::DataDateEdit* edtDataVencimento = nullptr; // VENCIMENTO_PARCELA

    // The instalment number an XML import chose for the invoice it has just
    // created; the editor's show links that instalment.
    QString v_numero_titulo;

    // The editor's show: binds the group to the invoice and, for an invoice
    // just created from an XML under a contract category, links the
    // instalment the import chose.
    void MostraNota();

    // Handlers.
    void btnContratoClick();
    void edtContratoExit();
    void btnParcelaClick();
    void edtParcelaExit();
    void edtDataVencimentoExit();

private:
    void CriaControles();
    void Vincula();
    bool EditavelPelaSituacao() const;
    double Fornecedor() const;
    void EmEdicao();
    void MostraValor();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    db::DataSource DS_Nota_Entrada;
};
