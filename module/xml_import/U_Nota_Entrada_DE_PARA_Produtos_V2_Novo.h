#pragma once

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <functional>

class QLabel;

// The mapping form of the earlier layouts, NF-e 3.10 and CT-e 2.00: the same
// screen over the same engine, bound with those layouts and their rules. It
// shows no remittance-note, box-quantity, reduction or retained-ST columns
// and none of the category groups the current form has (incident reports,
// contracts, cattle orders); a rule lookup that failed closes it once the
// category is left.
class TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo() override;

    QLabel* lbAgrupar = nullptr;

    void ExecutaWS(const QString& sEspecie) override;
    void edt_CategoriaEntradaExit(QObject* Sender) override;
    void AtualizaTela() override;
    void LigaEntrega() override;
    // "&Imprimir Divergencias": the earlier forms' own report.
    void B_NovoClick(QObject* Sender) override;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;

// The earlier forms' refresh of a saved invoice's unit values through the
// invoice editor's item form, on the new invoice's header (the workspace's
// list put on it; back where it was when devolveLista); empty when the
// workspace or the editor does not exist.
std::function<void(double Nota)> AtualizacaoCustoMedioNoEditor(double Empresa, bool devolveLista);

// The earlier forms' report of the day's import divergences of the form's
// company, shown in the preview.
void MostraDivergenciasImportacao(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form);
