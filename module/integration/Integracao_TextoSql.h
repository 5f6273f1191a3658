#pragma once

#include <QHash>
#include <QString>

// One of the module's statement texts as the same QString on every call: a
// text repeated for each order of an import is then found by its data in
// the translation and statement caches instead of being converted and
// hashed again.
inline QString textoSql(const char* ASql)
{
    thread_local QHash<const char*, QString> textos;
    auto it = textos.constFind(ASql);
    if (it == textos.constEnd())
        it = textos.insert(ASql, QString::fromUtf8(ASql));
    return it.value();
}
