#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"

#include <vector>

class QToolButton;
class TDeParaMotor;
namespace ui {
class DataGrid;
}

// "Titulo Adiantamento": the supplier's open advances of the mapping form,
// from which the chosen ones become advance rows of its payable titles. It
// owns no data: its grid shows the engine's advance query and it writes the
// engine's titles table.
class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(TDeParaMotor& motor, QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3() override;

    double rVALOR_TOTAL = 0;
    ui::DataGrid* DBGrid1 = nullptr;
    QToolButton* btnAdicionaVencimento = nullptr;

    void FormShow(QObject* Sender);
    void DBGrid1TitleClick(int Coluna);
    void btnAdicionaVencimentoClick(QObject* Sender);
    // Adds the advances of the given rows (1-based, of the query).
    void AdicionaSelecionados(const std::vector<int>& Linhas);
    double SomaValorAbertoSelecionados(const std::vector<int>& Linhas);

private:
    TDeParaMotor& Motor;
    db::DataSource DS_Titulo_Adiantamento;
};
