#pragma once

#include <QByteArray>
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

} // namespace fakes::reply
