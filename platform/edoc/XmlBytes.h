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

// The same document as text, written by pugixml straight in UTF-16 (no
// UTF-8 copy of a batch's megabytes converted afterwards).
inline QString xmlText(const pugi::xml_document& document)
{
    struct Writer : pugi::xml_writer {
        QString text;
        void write(const void* data, size_t size) override
        {
            const qsizetype units = qsizetype(size / sizeof(char16_t));
            const qsizetype needed = text.size() + units;
            if (needed > text.capacity())
                text.reserve(std::max(needed, 2 * text.capacity()));
            text.append(static_cast<const QChar*>(data), units);
        }
    } writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf16);
    return writer.text;
}

} // namespace edoc
