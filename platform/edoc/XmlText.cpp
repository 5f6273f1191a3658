// A document written as text the way pugixml writes it unindented, without
// pugixml's writer: that one passes every byte through a small buffer and a
// UTF-8 to UTF-16 conversion per chunk, which for a batch of fifty signed
// NF-e cost more than building the document. Only elements, text and CDATA
// are written here (all that the documents of the components hold); a
// document with anything else, or with text that is not UTF-8, is left to
// pugixml, so the result is the same text either way.
#include "platform/edoc/PugixmlEscapes.h"
#include "platform/edoc/XmlBytes.h"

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

// Characters that are written as themselves, per context.
struct Plain {
    std::array<bool, 256> text{};
    std::array<bool, 256> attribute{};
};

const Plain& plain()
{
    static const Plain table = [] {
        const PugixmlEscapes& e = pugixmlEscapes();
        Plain p;
        for (int c = 1; c < 256; ++c) {
            const char self[2] = {char(c), '\0'};
            p.text[std::size_t(c)] = c >= 128 || e.text[std::size_t(c)] == self;
            p.attribute[std::size_t(c)] = c >= 128 || e.attribute[std::size_t(c)] == self;
        }
        return p;
    }();
    return table;
}

// The text is written into a buffer each thread keeps from one document to
// the next: a batch's megabytes taken fresh from the system every time, page
// by page, cost more than writing them.
class Output {
public:
    Output()
        : m_bytes(buffer())
    {
        if (m_bytes.size() < initialSize)
            m_bytes.resize(initialSize);
    }
    ~Output()
    {
        // A rare huge document does not stay in memory afterwards.
        if (m_bytes.size() > keptSize)
            std::string().swap(m_bytes);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(char c)
    {
        room(1);
        m_bytes[m_size++] = c;
    }
    void put(const char* data, std::size_t size)
    {
        room(size);
        std::memcpy(&m_bytes[m_size], data, size);
        m_size += size;
    }
    void put(const std::string& s) { put(s.data(), s.size()); }
    void name(const char* n) { put(n, std::strlen(n)); }

    // The value with the characters `isPlain` refuses replaced by `escaped`.
    void escape(const char* s, const std::array<bool, 256>& isPlain,
                const std::array<std::string, 128>& escaped)
    {
        while (*s) {
            const char* run = s;
            while (isPlain[static_cast<unsigned char>(*s)])
                ++s;
            put(run, std::size_t(s - run));
            if (*s) {
                put(escaped[static_cast<unsigned char>(*s)]);
                ++s;
            }
        }
    }

    std::string_view bytes() const { return {m_bytes.data(), m_size}; }

private:
    static constexpr std::size_t initialSize = 1 << 16;
    static constexpr std::size_t keptSize = 64 << 20;
    static std::string& buffer()
    {
        thread_local std::string bytes;
        return bytes;
    }
    void room(std::size_t more)
    {
        if (m_size + more > m_bytes.size())
            m_bytes.resize(std::max(m_size + more, 2 * m_bytes.size()));
    }
    std::string& m_bytes;
    std::size_t m_size = 0;
};

constexpr char anonymous[] = ":anonymous";

void writeCdata(Output& out, const char* s)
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

const char* nameOf(const pugi::xml_node& node)
{
    return *node.name() ? node.name() : anonymous;
}

// The nodes below the document, depth first without recursion (a hostile
// document may nest deeper than the stack); false when it holds a node this
// writer does not write.
bool writeNodes(Output& out, const pugi::xml_document& document)
{
    const Plain& p = plain();
    const PugixmlEscapes& e = pugixmlEscapes();
    pugi::xml_node node = document.first_child();
    while (node) {
        switch (node.type()) {
        case pugi::node_pcdata:
            out.escape(node.value(), p.text, e.text);
            break;
        case pugi::node_cdata:
            writeCdata(out, node.value());
            break;
        case pugi::node_element: {
            out.put('<');
            out.name(nameOf(node));
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                out.put(' ');
                out.name(*a.name() ? a.name() : anonymous);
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
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == document)
                return true;
            out.put("</", 2);
            out.name(nameOf(node));
            out.put('>');
        }
        node = node.next_sibling();
    }
    return true;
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

QString xmlText(const pugi::xml_document& document)
{
    Output out;
    out.put("<?xml version=\"1.0\"?>", 21);
    if (writeNodes(out, document)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const std::string_view bytes = out.bytes();
        QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (!decoder.hasError())
            return text;
    }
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

} // namespace edoc
