#pragma once

#include "platform/ui/Form.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

// "ATENÇÃO": which entry-tax rules were not found for the item being
// entered, with the invoice and item values the lookups used.
class TF_MsgRegraNaoLocalizada : public ui::Form {
    Q_OBJECT
public:
    TF_MsgRegraNaoLocalizada(TF_Nota_Entrada_Detalhe_Item_Novo& Item, QWidget* AOwner = nullptr);

    // Shows the groups of the missing rules, modally.
    void ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS);

    QLabel* lblTitulo = nullptr;
    QGroupBox* GB_Item = nullptr;
    QGroupBox* GB_ICMS = nullptr;
    QGroupBox* GB_IPI = nullptr;
    QGroupBox* GB_PISCOFINS = nullptr;
    QToolButton* B_OK = nullptr;

    static QString TextoNatureza(int Natureza);
    static QString TextoEnquadramento(int Enquadramento);

private:
    QGroupBox* Grupo(const char* nome, const char* titulo,
                     std::initializer_list<std::pair<const char*, QString>> linhas);
    TF_Nota_Entrada_Detalhe_Item_Novo& m_item;
};

// The dialog while the item form shows it.
extern TF_MsgRegraNaoLocalizada* F_MsgRegraNaoLocalizada;
