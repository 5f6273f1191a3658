#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace nativo {

// A column of the query's current row as text, by the name its SQL gives it.
inline QString campo(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome)).AsString();
}

inline QString campo(db::Query& q, const char16_t* nome)
{
    return q.FieldByName(QString::fromUtf16(nome)).AsString();
}

} // namespace nativo
