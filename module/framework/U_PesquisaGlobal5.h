#pragma once

#include "module/framework/U_PesquisaGlobal_Base.h"

// The lookup over a caller's statement with a search by any column, an
// initial ordering and automatic acceptance of a search with one hit:
//     rtl::Variant id = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, u"Nome"_s);
// returns column ResultField (1-based, a ROWID column counted) of the
// chosen row, Null when cancelled. Operators in the order "Iniciado",
// "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>". A column named
// ROWID is neither shown nor offered for the search.
class TF_PesquisaGlobal5 : public TPesquisaGlobalColunas {
public:
    explicit TF_PesquisaGlobal5(QWidget* AOwner = nullptr);

    QToolButton* B_Localiza = nullptr;

    rtl::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style, const QString& OrderField);

    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void FormShow(QObject* Sender);

protected:
    QToolButton* BotaoPesquisa() const override { return B_Localiza; }
    bool ColunaOculta(const QString& Campo) const override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
