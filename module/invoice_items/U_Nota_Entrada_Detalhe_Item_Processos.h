#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QString>

class QToolButton;

namespace ui {
class DataGrid;
}

// "Valores não retidos por Processos Administrativos/Judiciais": the REINF
// processes that justify a social-security amount of one item that was not
// withheld, one row per process with the amount; each row is stored at once.
class TF_Nota_Entrada_Detalhe_Item_Processos : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Item_Processos(QWidget* AOwner, double pCodigoEmpresa, const QString& pTipo,
                                           const rtl::Variant& pSequencialItemEntrada);
    ~TF_Nota_Entrada_Detalhe_Item_Processos() override;

    // The sum of the amounts of every row.
    double valorTotalDosProcessos();

    void FormShow(QObject* Sender);
    void B_SairClick(QObject* Sender) override;
    void b_add_obj_custo_empenhoClick();
    void b_exc_obj_custo_empenhoClick();
    // The "Processo" column's button: the process choice.
    void EscolheProcesso();
    void qryItemProcessoAfterInsert(db::Dataset& DataSet);
    void qryItemProcessoBeforePost(db::Dataset& DataSet);
    void qryItemProcessoAfterPost(db::Dataset& DataSet);

    db::Query qryItemProcesso;
    db::UpdateSql updItemProcesso;
    db::DataSource dsItemProcesso;
    ui::DataGrid* grdProcessosItemEntrada = nullptr;
    QToolButton* b_add_obj_custo_empenho = nullptr;
    QToolButton* b_exc_obj_custo_empenho = nullptr;

    rtl::Variant FSequencialItemEntrada;
    double FCodigoEmpresa = 0;
    QString FTipo;
};
