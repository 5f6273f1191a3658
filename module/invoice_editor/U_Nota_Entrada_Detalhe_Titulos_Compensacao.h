#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QGroupBox;
class QPushButton;
class QToolButton;

namespace ui {
class DataGrid;
}

// The client's open receivables offered for compensation against an
// incoming invoice ("Adicionar Títulos a Receber"): the chosen ones are set
// against the invoice without a payable until its title exists.
class TF_Nota_Entrada_Detalhe_Titulos_Compensacao : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Titulos_Compensacao(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() override;

    QToolButton* btnAdiciona = nullptr; // "&OK"
    QGroupBox* GroupBox1 = nullptr;     // " Selecionar Títulos "
    ui::DataGrid* view_Titulo = nullptr;
    QPushButton* b_MarcarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    db::Query Q_Titulo_Compensacao;
    db::DataSource DS_Titulo_Compensacao;

    double vSequencialNotaEntrada = 0;
    bool InseriuCompensacao = false;

    // Opens the client's receivables of the currency and company (null or 0: any).
    void AbreTitulos(const rtl::Variant& Cliente, const rtl::Variant& Empresa, const rtl::Variant& Moeda);

    void FormShow(QObject* Sender);
    void btnAdicionaClick();
    void B_SairClick(QObject* Sender) override;
    void MarcaTodosTitulos(int Valor);
    void InverteSelecaoTitulos();
    int QuantidadeTitulosSelecionados();

private:
    // Runs `passo` on each row the grid shows, located in the query by its
    // key, with the grid's controls disabled; the current row comes back.
    template <class F> void PercorreTitulosVisiveis(F passo);
};

extern TF_Nota_Entrada_Detalhe_Titulos_Compensacao* F_Nota_Entrada_Detalhe_Titulos_Compensacao;
