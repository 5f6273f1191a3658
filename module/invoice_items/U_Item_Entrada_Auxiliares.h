#pragma once

// Small helpers the item form's units share.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QString>

#include <memory>

// A query on the company database, not yet opened.
inline std::unique_ptr<db::Query> Consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q->SQL.SetText(sql);
    return q;
}

inline db::Database& banco()
{
    return DataModule_Library->Database1;
}

// Shows the error and goes on.
inline void Erro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
}

// A word-search lookup of the second kind, on its own form when none is open.
inline rtl::Variant pesquisa2(const QString& sql, int resultado)
{
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* p = F_PesquisaGlobal2;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        p = proprio.get();
    }
    return p->Open(sql, resultado, 1, 1, pgWordSearch);
}
