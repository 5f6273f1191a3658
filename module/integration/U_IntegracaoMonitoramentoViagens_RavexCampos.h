#pragma once

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QString>

// What the trip-monitoring form's Ravex calls read from their queries and
// put into their paths.
namespace ravexcampos {

// The path with the marker replaced by the value, URL-encoded.
inline QString comValor(QString caminho, const QString& marcador, const QString& valor)
{
    return caminho.replace(marcador, QString::fromLatin1(net::urlEncode(valor)));
}

// No row, or the column null.
inline bool nulo(const db::Query* q, const char* campo)
{
    return !q->Active() || q->IsEmpty() || q->FieldByName(QString::fromLatin1(campo)).IsNull();
}

inline rtl::Variant valor(const db::Query* q, const char* campo)
{
    return nulo(q, campo) ? rtl::Variant() : q->FieldByName(QString::fromLatin1(campo)).Value();
}

// The endings of the failure lines, both as the service's users know them.
inline const QString Verifique = QStringLiteral(", verifique no console de integração");
inline const QString Verique = QStringLiteral(", verique no console de integração");

} // namespace ravexcampos
