#pragma once

// What the bank register's units share: the titled message boxes of the
// banking forms and the store-then-edit step of an editor's tabs.
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QString>

namespace banco_apoio {

inline void Advertencia(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral(".:: Advertência ::."), ui::MB_OK | ui::MB_ICONWARNING);
}

inline void Informacao(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral(".:: Informação ::."), ui::MB_OK | ui::MB_ICONINFORMATION);
}

inline void Erro(const QString& texto)
{
    ui::MessageBox(texto, QStringLiteral(".:: Erro ::."), ui::MB_OK | ui::MB_ICONERROR);
}

inline bool Confirma(const QString& texto)
{
    return ui::MessageBox(texto, QStringLiteral(".:: Confirmação ::."), ui::MB_YESNO | ui::MB_ICONQUESTION) ==
           ui::IDYES;
}

inline bool Editando(const db::Dataset& d)
{
    return d.State() == db::DataSetState::Insert || d.State() == db::DataSetState::Edit;
}

using titulo_pagar::Consulta;
using titulo_pagar::Executa;
using titulo_pagar::Foca;

} // namespace banco_apoio
