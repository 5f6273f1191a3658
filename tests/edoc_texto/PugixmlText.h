#pragma once

#include <QString>

#include <pugixml.hpp>

// What pugixml itself writes: the text the components have always sent.
inline QString pugixmlText(const pugi::xml_document& d)
{
    struct Writer : pugi::xml_writer {
        QString text;
        void write(const void* data, size_t size) override
        {
            text.append(static_cast<const QChar*>(data), qsizetype(size / sizeof(char16_t)));
        }
    } writer;
    d.save(writer, "", pugi::format_raw, pugi::encoding_utf16);
    return writer.text;
}
