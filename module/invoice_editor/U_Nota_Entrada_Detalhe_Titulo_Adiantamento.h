#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataGrid;
}

// The supplier group's open advance and contract titles ("Titulo
// Adiantamento"): the user attaches the chosen ones to the invoice, whose
// database then records the amount each settles.
class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(TF_Nota_Entrada_Detalhe_Novo& Editor,
                                                         QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() override;

    QToolButton* SpeedButton1 = nullptr; // "Adiciona no Vencimento"
    ui::DataGrid* DBGrid1 = nullptr;
    db::Query Q_Titulo_Adiantamento;
    db::DataSource DS_Titulo_Adiantamento;

    // Opens the advances of the invoice's supplier group and company.
    void AbreAdiantamentos();

    void FormShow(QObject* Sender);
    void SpeedButton1Click();
    void DBGrid1TitleClick(int Coluna);
    void Q_Titulo_AdiantamentoAfterOpen(db::Dataset& DataSet);

private:
    TF_Nota_Entrada_Detalhe_Novo& Editor;
};

extern TF_Nota_Entrada_Detalhe_Titulo_Adiantamento* F_Nota_Entrada_Detalhe_Titulo_Adiantamento;
