#pragma once

#include "module/framework/C_DetailGrid2.h"

class QToolButton;
class TF_Banco_Detalhe;

namespace ui {
class DataCheckBox;
class DataEdit;
class DataRadioGroup;
} // namespace ui

// One statement text of a bank and the credit and debit history codes its
// lines become, on the bank detail's Q_HistConcBanco.
class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco_Detalhe_Extrato_Bancario(TF_Banco_Detalhe& Detalhe);

    ui::DataEdit* DBEdit1 = nullptr; // HISTORICO_CORRESPONDENTE
    ui::DataEdit* DBEdit2 = nullptr; // CODIGO_HISTORICO_BANCARIO (credit)
    QToolButton* SpeedButton1 = nullptr;
    ui::DataEdit* DBText1 = nullptr; // DESC_HIST_CRE
    ui::DataEdit* DBEdit3 = nullptr; // CODIGO_HISTORICO_BANCARIO_DEB (debit)
    QToolButton* SpeedButton2 = nullptr;
    ui::DataEdit* DBText2 = nullptr;             // DESC_HIST_DEB
    ui::DataCheckBox* DBCheckBox1 = nullptr;     // ATUALIZA_EXTRATO
    ui::DataRadioGroup* DBRadioGroup1 = nullptr; // FORMA_BUSCA_HIST_BANCARIO

    void B_NovoClick(QObject* Sender) override;
    void DBEdit2Exit(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

private:
    // Credit ("C") or debit ("D") history of the edit, checked on leaving it.
    void HistoricoExit(ui::DataEdit* Edit, const QString& Campo, const QString& Descricao,
                       const QString& Tipo);
    void PesquisaHistorico(ui::DataEdit* Edit, const QString& Campo, const QString& Tipo);

    TF_Banco_Detalhe& m_detalhe;
};

extern TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario;
