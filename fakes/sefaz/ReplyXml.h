#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <sstream>

// Reading the requests and writing the replies of the fake authority.
namespace fakes::reply {

// When the fake authority says it received every message.
inline constexpr char receivedAt[] = "2026-12-10T14:32:11-03:00";

inline QString text(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

inline void add(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

// A body that does not parse reads as an empty document.
inline pugi::xml_document parse(const QString& body)
{
    pugi::xml_document document;
    const QByteArray bytes = body.toUtf8();
    document.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    return document;
}

// The text of the first element named `name` (its case aside) below `root`;
// empty when there is none.
inline QString firstText(const pugi::xml_node& root, const char* name)
{
    const pugi::xml_node found = root.find_node([name](const pugi::xml_node& n) {
        return n.type() == pugi::node_element &&
               QString::fromUtf8(n.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
    return QString::fromUtf8(found.text().get()).trimmed();
}

// When the fake says it answered: its own fixed time (`fixed`,
// "2026-12-10T14:32:11-03:00"), unless the document or event it answers is
// newer: then `seconds` after it (`after`, with its offset, or without it
// and the offset apart in `offset`). An authorisation never precedes the
// issue it authorises.
inline QString notBefore(const QString& own, const QString& after, int seconds,
                         const QString& offset = QString())
{
    QString when = after.trimmed();
    if (when.size() == 19 && !offset.isEmpty())
        when += offset.trimmed();
    const QDateTime at = QDateTime::fromString(when, Qt::ISODate);
    const QDateTime base = QDateTime::fromString(own, Qt::ISODate);
    if (!at.isValid() || when.size() != 25 || at.addSecs(seconds) <= base)
        return own;
    return at.addSecs(seconds)
               .toOffsetFromUtc(at.offsetFromUtc())
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           when.right(6);
}

inline QString notBefore(const char* fixed, const QString& after, int seconds,
                         const QString& offset = QString())
{
    return notBefore(QString::fromLatin1(fixed), after, seconds, offset);
}

// The authority's version of its application in the NF-e services' replies.
inline constexpr char nfeApplicationVersion[] = "KORDA-SEFAZ-1.0";

// A reply's document element in the namespace and version of its schema.
inline pugi::xml_node replyElement(pugi::xml_document& document, const char* name, const char* ns,
                                   const char* version)
{
    pugi::xml_node element = document.append_child(name);
    element.append_attribute("xmlns").set_value(ns);
    element.append_attribute("versao").set_value(version);
    return element;
}

} // namespace fakes::reply
