#include "platform/edoc/WrittenText.h"

#include "platform/edoc/PugixmlEscapes.h"
#include "platform/edoc/XmlOutput.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace edoc {

namespace {

// The character an XML escape stands for; 0 when it is not one.
char16_t xmlUnescape(std::string_view e)
{
    static constexpr std::pair<std::string_view, char16_t> named[] = {
        {"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
    for (const auto& [name, c] : named)
        if (e == name)
            return c;
    if (e.size() < 4 || e.substr(0, 2) != "&#" || e.back() != ';')
        return 0;
    const bool hex = e[2] == 'x';
    const std::string_view digits = e.substr(hex ? 3 : 2, e.size() - (hex ? 4 : 3));
    if (digits.empty() || digits.size() > 3)
        return 0;
    unsigned value = 0;
    for (const char d : digits) {
        const bool decimal = d >= '0' && d <= '9';
        const bool letter = hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'));
        if (!decimal && !letter)
            return 0;
        value = value * (hex ? 16 : 10) + unsigned(decimal ? d - '0' : (d | 0x20) - 'a' + 10);
    }
    return char16_t(value);
}

// Per context: the ASCII characters a written text holds as themselves
// (those pugixml writes as themselves and reads back unchanged: its parse
// turns CR into LF in text, and white space into blanks in attribute
// values), and pugixml's escapes of the others.
struct Context {
    std::array<bool, 128> plain{};
    std::vector<std::pair<std::u16string, char16_t>> escapes;
};

struct Contexts {
    Context text;
    Context attribute;
};

Context contextOf(const std::array<bool, 256>& writtenPlain, const std::array<std::string, 128>& escaped,
                  std::u16string_view changedByParse)
{
    Context c;
    for (char16_t ch = 1; ch < 128; ++ch) {
        if (writtenPlain[ch]) {
            c.plain[ch] = changedByParse.find(ch) == std::u16string_view::npos;
        } else if (xmlUnescape(escaped[ch]) == ch) {
            c.escapes.emplace_back(std::u16string(escaped[ch].begin(), escaped[ch].end()), ch);
        }
    }
    // The markup itself is never plain, whatever the tables say.
    c.plain[u'<'] = c.plain[u'&'] = false;
    return c;
}

const Contexts& contexts()
{
    static const Contexts table = [] {
        const PugixmlPlain& p = pugixmlPlain();
        const PugixmlEscapes& e = pugixmlEscapes();
        Contexts t;
        t.text = contextOf(p.text, e.text, u"\r");
        t.attribute = contextOf(p.attribute, e.attribute, u"\t\n\r\"");
        return t;
    }();
    return table;
}

bool isNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// Past an ASCII name at `s`; nullptr when none starts there.
const char16_t* pastName(const char16_t* s, const char16_t* end)
{
    if (s == end || !isNameStart(*s))
        return nullptr;
    ++s;
    while (s < end && isNameChar(*s))
        ++s;
    return s;
}

// Past the character at `s` (not ASCII), counting the UTF-8 bytes it adds
// beyond one per UTF-16 unit; nullptr at an unpaired surrogate, which the
// conversion to UTF-8 would not keep.
const char16_t* pastWide(const char16_t* s, const char16_t* end, std::size_t& extra)
{
    const char16_t c = *s;
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (end - s < 2 || s[1] < 0xDC00 || s[1] > 0xDFFF)
            return nullptr;
        extra += 2;
        return s + 2;
    }
    if (c >= 0xDC00 && c <= 0xDFFF)
        return nullptr;
    extra += c < 0x800 ? 1 : 2;
    return s + 1;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Past the text at `s` (up to the next tag); nullptr when pugixml would
// not write it back so: text it drops (all blank) or changes.
const char16_t* pastText(const char16_t* s, const char16_t* end, std::size_t& extra)
{
    const Context& text = contexts().text;
    bool blank = true;
    while (s < end && *s != u'<') {
        const char16_t c = *s;
        if (c < 128 && text.plain[c]) {
            blank = blank && isBlank(c);
            ++s;
            continue;
        }
        blank = false;
        char16_t decoded = 0;
        const qsizetype n = c < 128 ? pugixmlEscapeAt(s, end, false, decoded) : 0;
        s = c < 128 ? (n ? s + n : nullptr) : pastWide(s, end, extra);
        if (!s)
            return nullptr;
    }
    return blank || s == end ? nullptr : s;
}

// Past an attribute's value, up to its closing quote.
const char16_t* pastValue(const char16_t* s, const char16_t* end, std::size_t& extra)
{
    const Context& attribute = contexts().attribute;
    while (s < end && *s != u'"') {
        const char16_t c = *s;
        if (c < 128 && attribute.plain[c]) {
            ++s;
            continue;
        }
        char16_t decoded = 0;
        const qsizetype n = c < 128 ? pugixmlEscapeAt(s, end, true, decoded) : 0;
        s = c < 128 ? (n ? s + n : nullptr) : pastWide(s, end, extra);
        if (!s)
            return nullptr;
    }
    return s == end ? nullptr : s;
}

// Past the attributes of a start tag: each as ` name="value"`.
const char16_t* pastAttributes(const char16_t* s, const char16_t* end, std::size_t& extra)
{
    while (s < end && *s == u' ') {
        s = pastName(s + 1, end);
        if (!s || end - s < 2 || s[0] != u'=' || s[1] != u'"')
            return nullptr;
        s = pastValue(s + 2, end, extra);
        if (!s)
            return nullptr;
        ++s;
    }
    return s;
}

} // namespace

qsizetype pugixmlEscapeAt(const char16_t* s, const char16_t* end, bool attribute, char16_t& c)
{
    const Contexts& t = contexts();
    for (const auto& [escape, ch] : (attribute ? t.attribute : t.text).escapes) {
        const qsizetype n = qsizetype(escape.size());
        if (end - s >= n && std::u16string_view(s, std::size_t(n)) == escape) {
            c = ch;
            return n;
        }
    }
    return 0;
}

bool isPugixmlWritten(QStringView text, int depth, std::vector<WrittenElement>& outline)
{
    outline.clear();
    static constexpr char16_t declaration[] = u"<?xml version=\"1.0\"?>";
    if (!text.startsWith(QStringView(declaration)))
        return false;
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* s = begin + (std::size(declaration) - 1);
    std::size_t extra = 0; // UTF-8 bytes so far beyond one per character
    struct Open {
        QStringView name;
        int record; // in the outline; -1: deeper
        const char16_t* content;
    };
    thread_local std::vector<Open> open;
    open.clear();
    bool root = false;
    while (s < end) {
        if (*s != u'<') {
            // Text outside the element pugixml drops.
            s = open.empty() ? nullptr : pastText(s, end, extra);
            if (!s)
                return false;
            continue;
        }
        const char16_t* const tag = s;
        if (end - s >= 2 && s[1] == u'/') {
            // An element with nothing in it is written "<a/>".
            if (open.empty() || open.back().content == tag)
                return false;
            const QStringView name = open.back().name;
            s += 2;
            if (end - s <= name.size() || !std::equal(name.utf16(), name.utf16() + name.size(), s) ||
                s[name.size()] != u'>')
                return false;
            s += name.size() + 1;
            if (open.back().record >= 0) {
                WrittenElement& e = outline[std::size_t(open.back().record)];
                e.contentEnd = tag - begin;
                e.end = s - begin;
            }
            open.pop_back();
            if (open.empty() && s != end)
                return false;
            continue;
        }
        if (root && open.empty())
            return false;
        root = true;
        const char16_t* const name = s + 1;
        s = pastName(name, end);
        const char16_t* const nameEnd = s;
        s = s ? pastAttributes(s, end, extra) : nullptr;
        if (!s || s == end)
            return false;
        int record = -1;
        if (int(open.size()) < depth) {
            record = int(outline.size());
            WrittenElement& e = outline.emplace_back();
            e.nameByte = std::size_t(name - begin) + extra;
            e.start = tag - begin;
            e.depth = int(open.size()) + 1;
        }
        if (*s == u'>') {
            ++s;
            if (record >= 0)
                outline[std::size_t(record)].contentStart = s - begin;
            open.push_back({QStringView(name, nameEnd), record, s});
        } else if (end - s >= 2 && s[0] == u'/' && s[1] == u'>') {
            s += 2;
            if (record >= 0) {
                WrittenElement& e = outline[std::size_t(record)];
                e.contentStart = e.contentEnd = e.end = s - begin;
            }
            if (open.empty() && s != end)
                return false;
        } else {
            return false;
        }
    }
    return root && open.empty();
}

const WrittenElement* writtenElementAt(const std::vector<WrittenElement>& outline, std::size_t nameByte)
{
    const auto at = std::lower_bound(outline.begin(), outline.end(), nameByte,
                                     [](const WrittenElement& e, std::size_t b) { return e.nameByte < b; });
    return at != outline.end() && at->nameByte == nameByte ? &*at : nullptr;
}

} // namespace edoc
