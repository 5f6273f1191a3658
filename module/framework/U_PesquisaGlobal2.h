#pragma once

#include "module/framework/U_PesquisaGlobal_Base.h"

// The lookup over a caller's statement with a search by any column:
//     rtl::Variant codigo = F_PesquisaGlobal2->Open(
//         u"SELECT CODIGO \"Código\", NOME \"Nome\" FROM ..."_s, 1, 2, 1, pgWordSearch);
// returns column ResultField (1-based) of the chosen row, Null when cancelled.
// Operators in the order "Contendo", "Iniciado", "Finalizado", "=", "<",
// "<=", ">", ">=", "<>".
class TF_PesquisaGlobal2 : public TPesquisaGlobalColunas {
public:
    explicit TF_PesquisaGlobal2(QWidget* AOwner = nullptr);

    QToolButton* B_Pesquisa = nullptr;

    rtl::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style);

    void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender);

protected:
    QToolButton* BotaoPesquisa() const override { return B_Pesquisa; }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
