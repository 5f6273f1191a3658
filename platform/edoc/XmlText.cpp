// A document written as text the way pugixml writes it unindented, without
// pugixml's writer: that one passes every byte through a small buffer and a
// UTF-8 to UTF-16 conversion per chunk, which for a batch of fifty signed
// NF-e cost more than building the document. Only elements, text and CDATA
// are written here (all that the documents of the components hold); a
// document with anything else, or with text that is not UTF-8, is left to
// pugixml, so the result is the same text either way.
#include "platform/edoc/PugixmlEscapes.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlOutput.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace edoc {

namespace {

std::string pugixmlWrites(const pugi::xml_document& document)
{
    struct Writer : pugi::xml_writer {
        std::string bytes;
        void write(const void* data, size_t size) override
        {
            bytes.append(static_cast<const char*>(data), size);
        }
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

constexpr char anonymous[] = ":anonymous";

} // namespace

void writeXmlCdata(XmlOutput& out, const char* s)
{
    // "]]>" cannot stand in a CDATA section: it is split in two.
    do {
        out.put("<![CDATA[", 9);
        const char* run = s;
        while (*s && !(s[0] == ']' && s[1] == ']' && s[2] == '>'))
            ++s;
        if (*s)
            s += 2;
        out.put(run, std::size_t(s - run));
        out.put("]]>", 3);
    } while (*s);
}

namespace {

void putName(XmlOutput& out, const char* name)
{
    out.put(std::string_view(pugixmlName(name)));
}

} // namespace

const PugixmlEscapes& pugixmlEscapes()
{
    static const PugixmlEscapes table = [] {
        PugixmlEscapes e;
        for (int c = 1; c < 128; ++c) {
            const char value[2] = {char(c), '\0'};
            pugi::xml_document text;
            text.append_child("a").append_child(pugi::node_pcdata).set_value(value);
            const std::string t = pugixmlWrites(text); // <a>...</a>
            e.text[std::size_t(c)] = t.substr(3, t.size() - 7);
            pugi::xml_document attribute;
            attribute.append_child("a").append_attribute("b").set_value(value);
            const std::string a = pugixmlWrites(attribute); // <a b="..."/>
            e.attribute[std::size_t(c)] = a.substr(6, a.size() - 9);
        }
        return e;
    }();
    return table;
}

const PugixmlPlain& pugixmlPlain()
{
    static const PugixmlPlain table = [] {
        const PugixmlEscapes& e = pugixmlEscapes();
        PugixmlPlain p;
        for (int c = 1; c < 256; ++c) {
            const char self[2] = {char(c), '\0'};
            p.text[std::size_t(c)] = c >= 128 || e.text[std::size_t(c)] == self;
            p.attribute[std::size_t(c)] = c >= 128 || e.attribute[std::size_t(c)] == self;
        }
        return p;
    }();
    return table;
}

const char* pugixmlName(const char* name)
{
    return *name ? name : anonymous;
}

// Depth first without recursion: a hostile document may nest deeper than the stack.
bool writeXmlNode(XmlOutput& out, const pugi::xml_node& top, XmlElementWriter* writer)
{
    const PugixmlPlain& p = pugixmlPlain();
    const PugixmlEscapes& e = pugixmlEscapes();
    pugi::xml_node node = top;
    while (true) {
        switch (node.type()) {
        case pugi::node_pcdata:
            out.escape(node.value(), p.text, e.text);
            break;
        case pugi::node_cdata:
            writeXmlCdata(out, node.value());
            break;
        case pugi::node_element: {
            const XmlElementWriter::Result r =
                writer ? writer->write(out, node) : XmlElementWriter::Result::NotMine;
            if (r == XmlElementWriter::Result::Refused)
                return false;
            if (r == XmlElementWriter::Result::Written)
                break;
            out.put('<');
            putName(out, node.name());
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                out.put(' ');
                putName(out, a.name());
                out.put("=\"", 2);
                out.escape(a.value(), p.attribute, e.attribute);
                out.put('"');
            }
            // A value of the element itself comes only from a parse option
            // the components do not use.
            if (*node.value())
                return false;
            if (node.first_child()) {
                out.put('>');
                node = node.first_child();
                continue;
            }
            out.put("/>", 2);
            break;
        }
        default:
            return false;
        }
        // The next node: a sibling, or the end tags of the parents left.
        if (node == top)
            return true;
        while (!node.next_sibling()) {
            node = node.parent();
            out.put("</", 2);
            putName(out, node.name());
            out.put('>');
            if (node == top)
                return true;
        }
        node = node.next_sibling();
    }
}

namespace {

QString pugixmlText(const pugi::xml_document& document)
{
    struct Writer : pugi::xml_writer {
        QString text;
        void write(const void* data, size_t size) override
        {
            text.append(static_cast<const QChar*>(data), qsizetype(size / sizeof(char16_t)));
        }
    } writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf16);
    return writer.text;
}

} // namespace

QString xmlTextOrPugixml(std::string_view bytes, const pugi::xml_document& document)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return decoder.hasError() ? pugixmlText(document) : text;
}

QString xmlText(const pugi::xml_document& document)
{
    thread_local std::string buffer;
    XmlOutput out(buffer);
    out.put("<?xml version=\"1.0\"?>", 21);
    bool written = true;
    for (pugi::xml_node n = document.first_child(); n && written; n = n.next_sibling())
        written = writeXmlNode(out, n);
    return written ? xmlTextOrPugixml(out.bytes(), document) : pugixmlText(document);
}

} // namespace edoc
