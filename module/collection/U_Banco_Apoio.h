#pragma once

// What the bank register's units share: the titled message boxes of the
// banking forms and the store-then-edit step of an editor's tabs.
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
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

// An edit of one field of the data source, under the system's name.
inline ui::DataEdit* EditCampo(QWidget* dono, const char* nome, db::DataSource* ds, const char* campo)
{
    auto* e = new ui::DataEdit(dono);
    e->setObjectName(QString::fromUtf8(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromUtf8(campo));
    return e;
}

// A check box of a 1/0 field.
inline ui::DataCheckBox* CheckCampo(QWidget* dono, const char* nome, const QString& caption,
                                    db::DataSource* ds, const char* campo)
{
    auto* c = new ui::DataCheckBox(dono);
    c->setObjectName(QString::fromUtf8(nome));
    c->setText(caption);
    c->setValueChecked(QStringLiteral("1"));
    c->setValueUnchecked(QStringLiteral("0"));
    c->setDataSource(ds);
    c->setDataField(QString::fromUtf8(campo));
    return c;
}

using titulo_pagar::Consulta;
using titulo_pagar::Executa;
using titulo_pagar::Foca;

} // namespace banco_apoio
