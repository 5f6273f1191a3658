#pragma once

// Small checks the screens of several folders make the same way.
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
