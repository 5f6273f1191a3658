#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <algorithm>

namespace edoc {

// A document as the bytes a peer receives: UTF-8, no indentation.
inline QByteArray xmlBytes(const pugi::xml_document& document)
{
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override
        {
            // Grown by doubling: a batch's megabytes arrive in small chunks.
            const qsizetype needed = bytes.size() + qsizetype(size);
            if (needed > bytes.capacity())
                bytes.reserve(std::max(needed, 2 * bytes.capacity()));
            bytes.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

// The same document as text, as pugixml writes it unindented with its
// declaration (XmlText.cpp).
QString xmlText(const pugi::xml_document& document);

} // namespace edoc
