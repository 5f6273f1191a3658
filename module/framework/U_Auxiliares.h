#pragma once

// Small helpers the screens of several folders share.
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Dataset.h"

#include <QString>

// The dataset holds a row being edited or inserted.
inline bool Editando(const db::Dataset& d)
{
    return d.State() == db::DataSetState::Edit || d.State() == db::DataSetState::Insert;
}

// Every character is an ASCII digit (an empty text passes).
inline bool SoDigitos(const QString& texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The company database of the module's data module.
inline db::Database& Banco()
{
    return BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}
