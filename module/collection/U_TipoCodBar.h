#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

class QToolButton;
class TF_Banco_Detalhe;
class TF_Config_Boleto;

namespace ui {
class DataCheckBox;
class DataEdit;
class DataGrid;
} // namespace ui

// One barcode type of a bank (the bank detail's Q_TipoCodBar) with the
// field rows that say where each value sits in its barcode and typed line.
class TF_TipoCodBar : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_TipoCodBar(TF_Banco_Detalhe& Detalhe);
    ~TF_TipoCodBar() override;

    ui::DataEdit* DBEdit1 = nullptr; // ID_TIPO_CODBAR
    ui::DataEdit* DBEdit2 = nullptr; // DESCRICAO
    ui::DataCheckBox* Chk_Padrao = nullptr;
    ui::DataGrid* DBTVCfgBoleto = nullptr;
    QToolButton* bt_Adiciona = nullptr;
    QToolButton* bt_Modifica = nullptr;
    QToolButton* bt_Exclui = nullptr;

    db::Query Q_Config_Boleto;
    db::UpdateSql Upd_Config_Boleto;
    db::DataSource DS_Config_Boleto;

    // Set by the bank detail while it deletes a type: its field rows go in
    // the same transaction as the type itself.
    rtl::Variant ExcluiCamposDoTipo;

    void FormShow(QObject* Sender) override;
    void ChamaCadastroConfigBoleto(QObject* Sender);
    void Q_Config_BoletoAfterInsert(db::Dataset& DataSet);
    void Q_Config_BoletoBeforePost(db::Dataset& DataSet);
    void ReabreCampos();

private:
    TF_Banco_Detalhe& m_detalhe;
    TF_Config_Boleto* m_config = nullptr;
};

extern TF_TipoCodBar* F_TipoCodBar;

// Whether the name is a column of KORDA_FIN.TITULO_PAGAR_MODALIDADE, as the
// database catalogue lists them; a failing look-up counts as no column.
bool CampoModalidadeValido(const QString& NomeCampo);
