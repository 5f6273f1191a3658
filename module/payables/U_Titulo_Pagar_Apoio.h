#pragma once

// Small helpers the title editor's units share.
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QWidget>

#include <initializer_list>
#include <memory>
#include <utility>

namespace titulo_pagar {

using Parametros = std::initializer_list<std::pair<const char*, rtl::Variant>>;

// A query on the shared database, opened with its values bound.
inline std::unique_ptr<db::Query> Consulta(const QString& sql, Parametros parametros = {})
{
    auto q = std::make_unique<db::Query>(&DataModule_Library->Database1);
    q->SQL.SetText(sql);
    for (const auto& [nome, valor] : parametros)
        q->ParamByName(QString::fromUtf8(nome)).SetValue(valor);
    q->Open();
    return q;
}

// A statement on the shared database with its values bound.
inline void Executa(const QString& sql, Parametros parametros = {})
{
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : parametros)
        q.ParamByName(QString::fromUtf8(nome)).SetValue(valor);
    q.ExecSQL();
}

[[noreturn]] inline void Recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, ui::mbOK);
    rtl::Abort();
}

inline void Foca(QWidget* controle)
{
    if (controle && controle->isVisible() && controle->isEnabled())
        controle->setFocus();
}

} // namespace titulo_pagar
