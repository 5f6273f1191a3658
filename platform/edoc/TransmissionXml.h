#pragma once

#include "platform/edoc/Error.h"

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>

// What the document kinds' sending code shares: building and reading the
// XML exchanged and writing the files the component keeps.
namespace edoc::transmission {

inline void addText(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

inline pugi::xml_document parseXml(const QString& text, const QString& what)
{
    pugi::xml_document document;
    const QByteArray bytes = text.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default,
                              pugi::encoding_utf8) ||
        !document.document_element())
        throw Error(QStringLiteral("%1 mal formado.").arg(what));
    return document;
}

// Only a key of 44 digits names a file: the reply is outside input.
inline bool validKey(const QString& key)
{
    if (key.size() != 44)
        return false;
    for (QChar c : key)
        if (!c.isDigit())
            return false;
    return true;
}

inline void writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta dos XML: %1").arg(folder));
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o XML %1 em %2").arg(name, folder));
}

} // namespace edoc::transmission
