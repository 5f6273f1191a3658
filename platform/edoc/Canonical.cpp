// The canonical form the signatures are computed over (inclusive XML
// canonicalisation 1.0, without comments).
#include "platform/edoc/Canonical.h"

#include "platform/edoc/PugixmlEscapes.h"
#include "platform/edoc/WrittenText.h"
#include "platform/edoc/XmlOutput.h"
#include "platform/edoc/XmlSignature.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace edoc {

namespace {

using Namespaces = std::map<std::string, std::string>; // prefix ("" default) -> URI

// The canonical escapes: in text & < > and CR; in attribute values & < "
// and the white space characters other than the blank.
const char* canonicalEscape(char c, bool attribute)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return attribute ? nullptr : "&gt;";
    case '"':
        return attribute ? "&quot;" : nullptr;
    case '\t':
        return attribute ? "&#x9;" : nullptr;
    case '\n':
        return attribute ? "&#xA;" : nullptr;
    case '\r':
        return "&#xD;";
    default:
        return nullptr;
    }
}

// Whether each byte is written as itself, in text and in attribute values.
struct CanonicalPlain {
    bool text[256];
    bool attribute[256];
};

const CanonicalPlain& canonicalPlain()
{
    static const CanonicalPlain table = [] {
        CanonicalPlain t{};
        for (int c = 1; c < 256; ++c) {
            t.text[c] = canonicalEscape(char(c), false) == nullptr;
            t.attribute[c] = canonicalEscape(char(c), true) == nullptr;
        }
        return t;
    }();
    return table;
}

// The value handed to `put` in runs between the characters that need an
// escape (nearly all of a document's text has none), each escape after its run.
template <typename Put> void putEscaped(const char* s, bool attribute, Put put)
{
    const bool* plain = attribute ? canonicalPlain().attribute : canonicalPlain().text;
    while (*s) {
        const char* run = s;
        while (plain[static_cast<unsigned char>(*s)])
            ++s;
        put(std::string_view(run, std::size_t(s - run)));
        if (*s)
            put(std::string_view(canonicalEscape(*s++, attribute)));
    }
}

void escapeInto(std::string& out, const char* s, bool attribute)
{
    putEscaped(s, attribute, [&out](std::string_view v) { out.append(v); });
}

void escapeText(std::string& out, const char* s)
{
    escapeInto(out, s, false);
}

void escapeAttribute(std::string& out, const char* s)
{
    escapeInto(out, s, true);
}

bool isNamespaceDeclaration(const char* name)
{
    return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

std::string prefixOf(const char* declaration)
{
    return declaration[5] == '\0' ? std::string() : std::string(declaration + 6);
}

// The namespaces in scope at the element, from its ancestors down.
Namespaces inScope(const pugi::xml_node& element)
{
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        chain.push_back(n);
    Namespaces ns;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (pugi::xml_attribute a = it->first_attribute(); a; a = a.next_attribute())
            if (isNamespaceDeclaration(a.name()))
                ns[prefixOf(a.name())] = a.value();
    return ns;
}

// The namespace nodes of a start tag (the default one sorts first), each
// declaration of `declared` handed to `put` as its text only where it
// differs from what the output's parent has in scope (`rendered`). When any
// does, true and the scope below the element in `scope`.
template <typename Put>
bool renderNamespaces(const Namespaces& declared, const Namespaces& rendered, Namespaces& scope, Put put)
{
    bool changed = false;
    for (const auto& [prefix, uri] : declared) {
        const auto had = rendered.find(prefix);
        const bool same = had != rendered.end() ? had->second == uri : uri.empty();
        if (same)
            continue;
        put(prefix.empty() ? std::string(" xmlns=\"") : " xmlns:" + prefix + "=\"", uri);
        if (!changed) {
            scope = rendered;
            changed = true;
        }
        scope[prefix] = uri;
    }
    return changed;
}

// The element's start tag. `rendered`: what the output's parent has in
// scope; `inherited`: for the apex only, the namespaces of the element's
// ancestors in the document. When the element changes what is in scope,
// true and the scope below it in `scope`.
bool startTag(std::string& out, const pugi::xml_node& element, const Namespaces& rendered,
              const Namespaces* inherited, Namespaces& scope)
{
    std::vector<std::pair<const char*, const char*>> attributes;
    Namespaces declared;
    if (inherited)
        declared = *inherited;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        if (isNamespaceDeclaration(name))
            declared[prefixOf(name)] = a.value();
        else
            attributes.emplace_back(name, a.value());
    }
    out += '<';
    out += element.name();
    const bool changed =
        renderNamespaces(declared, rendered, scope, [&out](const std::string& start, const std::string& uri) {
            out += start;
            escapeAttribute(out, uri.c_str());
            out += '"';
        });
    std::sort(attributes.begin(), attributes.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    for (const auto& [name, value] : attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        escapeAttribute(out, value);
        out += '"';
    }
    out += '>';
    return changed;
}

void canonicalize(std::string& out, const pugi::xml_node& element, const Namespaces& rendered,
                  const Namespaces* inherited = nullptr)
{
    Namespaces scope;
    const Namespaces& below = startTag(out, element, rendered, inherited, scope) ? scope : rendered;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            canonicalize(out, c, below);
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            escapeText(out, c.value());
    }
    out += "</";
    out += element.name();
    out += '>';
}

// The bytes that need no escape in either output, per context.
struct SharedPlain {
    std::array<bool, 256> text{};
    std::array<bool, 256> attribute{};
};

const SharedPlain& sharedPlain()
{
    static const SharedPlain table = [] {
        const PugixmlPlain& p = pugixmlPlain();
        const CanonicalPlain& c = canonicalPlain();
        SharedPlain t;
        for (std::size_t i = 1; i < 256; ++i) {
            t.text[i] = p.text[i] && c.text[i];
            t.attribute[i] = p.attribute[i] && c.attribute[i];
        }
        return t;
    }();
    return table;
}

// The value escaped for both outputs, the runs that need no escape in
// either copied to both at once.
void escapeBoth(XmlOutput& out, XmlOutput& canonical, const char* s, bool attribute)
{
    const std::array<bool, 256>& both = attribute ? sharedPlain().attribute : sharedPlain().text;
    const std::array<bool, 256>& plain = attribute ? pugixmlPlain().attribute : pugixmlPlain().text;
    const std::array<std::string, 128>& escaped =
        attribute ? pugixmlEscapes().attribute : pugixmlEscapes().text;
    const bool* canonicalPlainBytes = attribute ? canonicalPlain().attribute : canonicalPlain().text;
    while (*s) {
        const char* run = s;
        while (both[static_cast<unsigned char>(*s)])
            ++s;
        out.put(run, std::size_t(s - run));
        canonical.put(run, std::size_t(s - run));
        if (!*s)
            break;
        const unsigned char c = static_cast<unsigned char>(*s++);
        if (plain[c])
            out.put(char(c));
        else
            out.put(escaped[c]);
        if (canonicalPlainBytes[c])
            canonical.put(char(c));
        else
            canonical.put(std::string_view(canonicalEscape(char(c), attribute)));
    }
}

// The value with its canonical escapes, as text or as an attribute's value.
void canonicalEscapeInto(XmlOutput& canonical, const char* s, bool attribute)
{
    putEscaped(s, attribute, [&canonical](std::string_view v) { canonical.put(v); });
}

// The walk's state: the namespaces the canonical output has in scope at
// each open element (only elements that change them add a level).
class DualWriter {
public:
    DualWriter(XmlOutput& out, XmlOutput& canonical, const pugi::xml_node& apex)
        : m_out(out)
        , m_canonical(canonical)
        , m_apex(apex)
    {
        m_scopes.push_back({-1, {}});
    }

    bool write()
    {
        pugi::xml_node node = m_apex;
        while (true) {
            const pugi::xml_node_type type = node.type();
            if (type == pugi::node_element) {
                if (!open(node))
                    return false;
                if (node.first_child()) {
                    node = node.first_child();
                    continue;
                }
                m_out.put("/>", 2);
                closeCanonical(node);
            } else if (type == pugi::node_pcdata) {
                escapeBoth(m_out, m_canonical, node.value(), false);
            } else if (type == pugi::node_cdata) {
                writeXmlCdata(m_out, node.value());
                canonicalEscapeInto(m_canonical, node.value(), false);
            } else {
                return false;
            }
            if (node == m_apex)
                return true;
            while (!node.next_sibling()) {
                node = node.parent();
                m_out.put("</", 2);
                m_out.put(std::string_view(pugixmlName(node.name())));
                m_out.put('>');
                closeCanonical(node);
                if (node == m_apex)
                    return true;
            }
            node = node.next_sibling();
        }
    }

private:
    struct Level {
        int depth;
        Namespaces scope;
    };

    bool open(const pugi::xml_node& element)
    {
        const char* name = element.name();
        m_out.put('<');
        m_out.put(std::string_view(pugixmlName(name)));
        m_attributes.clear();
        m_declarations.clear();
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char* attributeName = a.name();
            const char* value = a.value();
            m_out.put(' ');
            m_out.put(std::string_view(pugixmlName(attributeName)));
            m_out.put("=\"", 2);
            m_out.escape(value, pugixmlPlain().attribute, pugixmlEscapes().attribute);
            m_out.put('"');
            if (isNamespaceDeclaration(attributeName))
                m_declarations.emplace_back(attributeName, value);
            else
                m_attributes.emplace_back(attributeName, value);
        }
        // A value of the element itself comes only from a parse option the
        // components do not use.
        if (*element.value())
            return false;
        if (element.first_child())
            m_out.put('>');
        m_canonical.put('<');
        m_canonical.put(std::string_view(name));
        ++m_depth;
        if (element == m_apex || !m_declarations.empty())
            renderElementNamespaces(element);
        std::sort(m_attributes.begin(), m_attributes.end(),
                  [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
        for (const auto& [attributeName, value] : m_attributes) {
            m_canonical.put(' ');
            m_canonical.put(std::string_view(attributeName));
            m_canonical.put("=\"", 2);
            canonicalEscapeInto(m_canonical, value, true);
            m_canonical.put('"');
        }
        m_canonical.put('>');
        return true;
    }

    // The element's namespace nodes; the apex also renders those of its
    // ancestors.
    void renderElementNamespaces(const pugi::xml_node& element)
    {
        Namespaces declared;
        if (element == m_apex)
            declared = inScope(element.parent());
        for (const auto& [name, uri] : m_declarations)
            declared[prefixOf(name)] = uri;
        Namespaces scope;
        const auto put = [this](const std::string& start, const std::string& uri) {
            m_canonical.put(start);
            canonicalEscapeInto(m_canonical, uri.c_str(), true);
            m_canonical.put('"');
        };
        if (renderNamespaces(declared, m_scopes.back().scope, scope, put))
            m_scopes.push_back({m_depth, std::move(scope)});
    }

    void closeCanonical(const pugi::xml_node& element)
    {
        m_canonical.put("</", 2);
        m_canonical.put(std::string_view(element.name()));
        m_canonical.put('>');
        if (m_scopes.back().depth == m_depth)
            m_scopes.pop_back();
        --m_depth;
    }

    XmlOutput& m_out;
    XmlOutput& m_canonical;
    const pugi::xml_node m_apex;
    std::vector<Level> m_scopes; // the first: nothing rendered yet
    int m_depth = 0;
    std::vector<std::pair<const char*, const char*>> m_attributes;
    std::vector<std::pair<const char*, const char*>> m_declarations;
};

// The canonical form of a character of a written text, at `o`.
char* canonicalChar(char* o, char16_t c, bool attribute)
{
    const bool* plain = attribute ? canonicalPlain().attribute : canonicalPlain().text;
    if (plain[c]) {
        *o++ = char(c);
        return o;
    }
    for (const char* e = canonicalEscape(char(c), attribute); *e; ++e)
        *o++ = *e;
    return o;
}

// The character at `s` (not ASCII, paired if a surrogate) as UTF-8 at `o`.
char* utf8Char(char* o, const char16_t*& s)
{
    char32_t c = *s++;
    if (c >= 0xD800 && c <= 0xDBFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (*s++ - 0xDC00);
    if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *o++ = char(0x80 | (c & 0x3F));
    return o;
}

// A value or text of a written text, pugixml's escapes read, in canonical form.
char* canonicalRun(char* o, const char16_t* s, const char16_t* end, bool attribute)
{
    while (s < end) {
        char16_t c = *s;
        if (c >= 128) {
            o = utf8Char(o, s);
            continue;
        }
        s += c == u'&' ? pugixmlEscapeAt(s, end, attribute, c) : 1;
        o = canonicalChar(o, c, attribute);
    }
    return o;
}

char* putAscii(char* o, QStringView s)
{
    for (const QChar c : s)
        *o++ = char(c.unicode());
    return o;
}

bool declaresNamespace(QStringView name)
{
    return name.startsWith(u"xmlns") && (name.size() == 5 || name[5] == u':');
}

// The content of an element in canonical form, from its text as pugixml
// writes it; false when the content declares a namespace or repeats an
// attribute.
bool canonicalBody(std::string& out, QStringView body)
{
    // No character takes more than three bytes in either form. Written
    // first into a buffer the thread keeps: a string grown to the bound
    // would be filled with zeros first, a pass over three times the bytes.
    thread_local std::unique_ptr<char[]> scratch;
    thread_local std::size_t scratchSize = 0;
    const std::size_t bound = 3 * std::size_t(body.size()) + 1;
    if (scratchSize < bound || scratchSize > std::max(bound, std::size_t(64) << 20)) {
        scratch.reset(new char[bound]);
        scratchSize = bound;
    }
    char* const start = scratch.get();
    char* o = start;
    const char16_t* s = body.utf16();
    const char16_t* const end = s + body.size();
    thread_local std::vector<std::pair<QStringView, QStringView>> attributes;
    while (s < end) {
        if (*s != u'<') {
            const char16_t* text = s;
            while (s < end && *s != u'<')
                ++s;
            o = canonicalRun(o, text, s, false);
            continue;
        }
        if (s[1] == u'/') {
            const char16_t* tag = s;
            while (*s++ != u'>') {
            }
            o = putAscii(o, QStringView(tag, s));
            continue;
        }
        const char16_t* name = ++s;
        while (*s != u' ' && *s != u'>' && *s != u'/')
            ++s;
        const QStringView element(name, s);
        attributes.clear();
        while (*s == u' ') {
            const char16_t* attribute = ++s;
            while (*s != u'=')
                ++s;
            const QStringView attributeName(attribute, s);
            if (declaresNamespace(attributeName))
                return false;
            s += 2;
            const char16_t* value = s;
            while (*s != u'"')
                ++s;
            attributes.emplace_back(attributeName, QStringView(value, s));
            ++s;
        }
        std::sort(attributes.begin(), attributes.end(),
                  [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        *o++ = '<';
        o = putAscii(o, element);
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            if (i > 0 && attributes[i].first == attributes[i - 1].first)
                return false;
            *o++ = ' ';
            o = putAscii(o, attributes[i].first);
            *o++ = '=';
            *o++ = '"';
            o = canonicalRun(o, attributes[i].second.utf16(),
                             attributes[i].second.utf16() + attributes[i].second.size(), true);
            *o++ = '"';
        }
        *o++ = '>';
        if (*s == u'/') {
            s += 2;
            *o++ = '<';
            *o++ = '/';
            o = putAscii(o, element);
            *o++ = '>';
        } else {
            ++s;
        }
    }
    out.append(start, std::size_t(o - start));
    return true;
}

} // namespace

void canonicalInto(std::string& out, const pugi::xml_node& element)
{
    out.clear();
    const Namespaces none;
    // The namespaces of the ancestors are rendered on the apex.
    const Namespaces inherited = inScope(element.parent());
    canonicalize(out, element, none, &inherited);
}

QByteArray canonicalXml(const pugi::xml_node& element)
{
    std::string out;
    canonicalInto(out, element);
    return QByteArray::fromStdString(out);
}

bool canonicalFromWritten(std::string& out, const pugi::xml_node& element, QStringView content)
{
    out.clear();
    const Namespaces none;
    const Namespaces inherited = inScope(element.parent());
    Namespaces scope;
    startTag(out, element, none, &inherited, scope);
    if (!canonicalBody(out, content))
        return false;
    out += "</";
    out += element.name();
    out += '>';
    return true;
}

bool writeWithCanonical(XmlOutput& out, XmlOutput& canonical, const pugi::xml_node& element)
{
    return DualWriter(out, canonical, element).write();
}

} // namespace edoc
