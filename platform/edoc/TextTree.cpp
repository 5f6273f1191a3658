#include "platform/edoc/TextTree.h"

#include "platform/edoc/PugixmlEscapes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace edoc {

namespace {

// pugixml's escapes as UTF-16, and which ASCII characters need none.
struct Escapes16 {
    std::array<std::u16string, 128> text;
    std::array<std::u16string, 128> attribute;
    std::array<bool, 128> plainText{};
    std::array<bool, 128> plainAttribute{};
};

const Escapes16& escapes16()
{
    static const Escapes16 table = [] {
        const PugixmlEscapes& e = pugixmlEscapes();
        Escapes16 t;
        for (std::size_t c = 1; c < 128; ++c) {
            t.text[c].assign(e.text[c].begin(), e.text[c].end());
            t.attribute[c].assign(e.attribute[c].begin(), e.attribute[c].end());
            t.plainText[c] = t.text[c] == std::u16string(1, char16_t(c));
            t.plainAttribute[c] = t.attribute[c] == std::u16string(1, char16_t(c));
        }
        return t;
    }();
    return table;
}

// The text is written straight into the string returned, sized at first
// as the thread's last text was: the same batch converted again needs no
// copy nor growth, and a copy of a batch's megabytes cost a tenth of the
// conversion.
class Output {
public:
    Output()
    {
        m_text.resize(qsizetype(std::max(initialSize, lastSize())));
        m_data = reinterpret_cast<char16_t*>(m_text.data());
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(char16_t c)
    {
        room(1);
        m_data[m_size++] = c;
    }
    void put(QStringView s) { put(s.utf16(), std::size_t(s.size())); }
    void put(const char16_t* s, std::size_t size)
    {
        if (size == 0) // an empty view may hold no pointer at all
            return;
        room(size);
        // Names and values are mostly a few characters: a call to memcpy
        // for each cost more than copying them here.
        char16_t* to = m_data + m_size;
        if (size <= 16)
            std::copy(s, s + size, to);
        else
            std::memcpy(to, s, size * sizeof(char16_t));
        m_size += size;
    }
    // The value with the ASCII characters `plain` refuses replaced by `escaped`.
    void escape(QStringView value, const std::array<bool, 128>& plain,
                const std::array<std::u16string, 128>& escaped)
    {
        const char16_t* s = value.utf16();
        const char16_t* end = s + value.size();
        while (s < end) {
            const char16_t* run = s;
            while (s < end && (*s >= 128 || plain[*s]))
                ++s;
            put(run, std::size_t(s - run));
            if (s < end) {
                const std::u16string& e = escaped[*s++];
                put(e.data(), e.size());
            }
        }
    }
    // The text written; the output is done with.
    QString take()
    {
        lastSize() = m_size;
        m_text.resize(qsizetype(m_size));
        // Room left by a larger batch before is not kept by the caller's string.
        if (m_text.capacity() > 2 * m_text.size() + qsizetype(initialSize))
            m_text.squeeze();
        return std::move(m_text);
    }

private:
    static constexpr std::size_t initialSize = 1 << 16;
    static std::size_t& lastSize()
    {
        thread_local std::size_t size = 0;
        return size;
    }
    void room(std::size_t more)
    {
        if (m_size + more > std::size_t(m_text.size())) {
            m_text.resize(qsizetype(std::max(m_size + more, 2 * std::size_t(m_text.size()))));
            m_data = reinterpret_cast<char16_t*>(m_text.data());
        }
    }
    QString m_text;
    char16_t* m_data = nullptr;
    std::size_t m_size = 0;
};

// The value as pugixml holds it once given as UTF-8 by QString::toUtf8(): a
// lone surrogate as toUtf8() writes it, the text cut at its first NUL.
QStringView asPugixmlHolds(QStringView value, std::deque<QString>& kept)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == 0)
            return value.left(i);
        if ((c & 0xF800) == 0xD800) {
            QString again = QString::fromUtf8(value.toUtf8());
            const qsizetype nul = again.indexOf(QChar(0));
            if (nul >= 0)
                again.truncate(nul);
            kept.push_back(std::move(again));
            return kept.back();
        }
    }
    return value;
}

constexpr std::size_t keptElements = 1 << 20;
// Past so many names kept from batch to batch (odd situation codes), a
// batch's own names are kept with it alone.
constexpr std::size_t maxLastingNames = 256;

} // namespace

TextTree& TextTree::forThisThread()
{
    thread_local TextTree tree;
    tree.clear();
    return tree;
}

void TextTree::clear()
{
    // A rare huge batch does not keep its memory for the next.
    if (m_elements.capacity() > keptElements) {
        std::vector<Element>().swap(m_elements);
        std::vector<Attribute>().swap(m_attributes);
    }
    m_elements.clear();
    m_attributes.clear();
    m_names.clear();
    m_firstTop = m_lastTop = -1;
}

int TextTree::addElement(int parent, QStringView name, int rank)
{
    const int e = int(m_elements.size());
    Element& element = m_elements.emplace_back();
    element.name = name;
    element.parent = parent;
    element.rank = rank;
    int& first = parent < 0 ? m_firstTop : m_elements[std::size_t(parent)].first;
    int& last = parent < 0 ? m_lastTop : m_elements[std::size_t(parent)].last;
    if (last < 0)
        first = e;
    else
        m_elements[std::size_t(last)].next = e;
    last = e;
    return e;
}

void TextTree::setText(int element, QStringView text)
{
    Element& e = m_elements[std::size_t(element)];
    e.text = asPugixmlHolds(text, m_names);
    e.hasText = true;
}

void TextTree::setText(int element, QStringView text, QStringView suffix)
{
    m_names.push_back(text.toString() + suffix);
    setText(element, m_names.back());
}

void TextTree::appendAttribute(int element, QStringView name, QStringView value)
{
    const int a = int(m_attributes.size());
    m_attributes.push_back({name, asPugixmlHolds(value, m_names), -1});
    Element& e = m_elements[std::size_t(element)];
    if (e.lastAttribute < 0)
        e.attributes = a;
    else
        m_attributes[std::size_t(e.lastAttribute)].next = a;
    e.lastAttribute = a;
}

void TextTree::prependAttribute(int element, QStringView name, QStringView value)
{
    const int a = int(m_attributes.size());
    Element& e = m_elements[std::size_t(element)];
    m_attributes.push_back({name, asPugixmlHolds(value, m_names), e.attributes});
    e.attributes = a;
    if (e.lastAttribute < 0)
        e.lastAttribute = a;
}

bool TextTree::hasAttribute(int element, QStringView name) const
{
    for (int a = m_elements[std::size_t(element)].attributes; a >= 0; a = m_attributes[std::size_t(a)].next)
        if (m_attributes[std::size_t(a)].name == name)
            return true;
    return false;
}

void TextTree::rename(int element, const QString& name)
{
    QStringView& to = m_elements[std::size_t(element)].name;
    const auto lasting = m_lastingNames.find(name);
    if (lasting != m_lastingNames.end()) {
        to = lasting->second;
        return;
    }
    if (m_lastingNames.size() < maxLastingNames) {
        std::deque<QString> held;
        const QString kept = asPugixmlHolds(name, held).toString();
        to = m_lastingNames.emplace(name, kept).first->second;
        return;
    }
    m_names.push_back(asPugixmlHolds(name, m_names).toString());
    to = m_names.back();
}

QStringView TextTree::childText(int element, QStringView name) const
{
    for (int c = m_elements[std::size_t(element)].first; c >= 0; c = m_elements[std::size_t(c)].next)
        if (m_elements[std::size_t(c)].name == name)
            return m_elements[std::size_t(c)].text;
    return {};
}

void TextTree::order(int element)
{
    Element& parent = m_elements[std::size_t(element)];
    // Most groups arrive in order: they are only checked.
    bool sorted = true;
    for (int c = parent.first; c >= 0 && sorted; c = m_elements[std::size_t(c)].next) {
        const int next = m_elements[std::size_t(c)].next;
        sorted = next < 0 || m_elements[std::size_t(c)].rank <= m_elements[std::size_t(next)].rank;
    }
    if (!sorted) {
        m_sorting.clear();
        for (int c = parent.first; c >= 0; c = m_elements[std::size_t(c)].next)
            m_sorting.emplace_back(m_elements[std::size_t(c)].rank, c);
        std::stable_sort(m_sorting.begin(), m_sorting.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        parent.first = m_sorting.front().second;
        parent.last = m_sorting.back().second;
        for (std::size_t i = 0; i < m_sorting.size(); ++i)
            m_elements[std::size_t(m_sorting[i].second)].next =
                i + 1 < m_sorting.size() ? m_sorting[i + 1].second : -1;
    }
    for (int c = m_elements[std::size_t(element)].first; c >= 0; c = m_elements[std::size_t(c)].next)
        if (!m_elements[std::size_t(c)].hasText && m_elements[std::size_t(c)].first >= 0)
            order(c);
}

QString TextTree::write(QStringView prefix) const
{
    const Escapes16& e = escapes16();
    Output out;
    out.put(prefix);
    int at = m_firstTop;
    while (at >= 0) {
        const Element& element = m_elements[std::size_t(at)];
        out.put(u'<');
        out.put(element.name);
        for (int a = element.attributes; a >= 0; a = m_attributes[std::size_t(a)].next) {
            const Attribute& attribute = m_attributes[std::size_t(a)];
            out.put(u' ');
            out.put(attribute.name);
            out.put(u"=\"", 2);
            out.escape(attribute.value, e.plainAttribute, e.attribute);
            out.put(u'"');
        }
        if (element.hasText) {
            out.put(u'>');
            out.escape(element.text, e.plainText, e.text);
            out.put(u"</", 2);
            out.put(element.name);
            out.put(u'>');
        } else if (element.first >= 0) {
            out.put(u'>');
            at = element.first;
            continue;
        } else {
            out.put(u"/>", 2);
        }
        // The next element: a sibling, or the end tags of the parents left.
        while (at >= 0 && m_elements[std::size_t(at)].next < 0) {
            at = m_elements[std::size_t(at)].parent;
            if (at >= 0) {
                out.put(u"</", 2);
                out.put(m_elements[std::size_t(at)].name);
                out.put(u'>');
            }
        }
        if (at >= 0)
            at = m_elements[std::size_t(at)].next;
    }
    return out.take();
}

} // namespace edoc
