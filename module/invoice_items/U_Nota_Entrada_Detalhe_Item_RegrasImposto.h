#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <initializer_list>
#include <utility>

class QGroupBox;
class QToolButton;

// The read-only viewer of the three entry-tax rules an item used
// ("Regras de Impostos de Entrada"): one box of the rule's rows per tax.
// A key of 0 shows an empty box.
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_RegrasImposto(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() override;

    // Stores the keys and shows the viewer modally until the user leaves.
    void ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI, double ID_ParametroPISCOFINS);
    void FormShow();

    double vID_ParametroICMS = 0;
    double vID_ParametroIPI = 0;
    double vID_ParametroPISCOFINS = 0;

    db::Query Q_ICMS, Q_IPI, Q_PISCOFINS;
    db::DataSource DS_ICMS, DS_IPI, DS_PISCOFINS;
    QGroupBox* GB_ICMS = nullptr;
    QGroupBox* GB_IPI = nullptr;
    QGroupBox* GB_PISCOFINS = nullptr;
    QToolButton* B_Sair = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CriaConsultas();
    QGroupBox* Grade(const char* nome, const char* titulo, db::DataSource& fonte,
                     std::initializer_list<std::pair<const char*, const char*>> linhas);
};

// The one viewer the item form creates and frees.
extern TF_Nota_Entrada_Detalhe_Item_RegrasImposto* F_Nota_Entrada_Detalhe_Item_RegrasImposto;
