#pragma once

#include <QByteArray>

#include <pugixml.hpp>

#include <sstream>

namespace edoc {

// A document as the bytes a peer receives: UTF-8, no indentation.
inline QByteArray xmlBytes(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

} // namespace edoc
