#pragma once

#include <QString>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace edoc {

// UTF-8 text written into a buffer the caller keeps per thread from one
// document to the next: a batch's megabytes taken fresh from the system
// every time, page by page, cost more than writing them.
class XmlOutput {
public:
    explicit XmlOutput(std::string& buffer)
        : m_bytes(buffer)
    {
        if (m_bytes.size() < initialSize)
            m_bytes.resize(initialSize);
    }
    ~XmlOutput()
    {
        // A rare huge document does not stay in memory afterwards.
        if (m_bytes.size() > keptSize)
            std::string().swap(m_bytes);
    }
    XmlOutput(const XmlOutput&) = delete;
    XmlOutput& operator=(const XmlOutput&) = delete;

    void put(char c)
    {
        room(1);
        m_bytes[m_size++] = c;
    }
    void put(const char* data, std::size_t size)
    {
        if (size == 0) // an empty view may hold no pointer at all
            return;
        room(size);
        std::memcpy(&m_bytes[m_size], data, size);
        m_size += size;
    }
    void put(std::string_view s) { put(s.data(), s.size()); }

    // The value with the characters `isPlain` refuses replaced by `escaped`.
    void escape(const char* s, const std::array<bool, 256>& isPlain,
                const std::array<std::string, 128>& escaped)
    {
        while (*s) {
            const char* run = s;
            while (isPlain[static_cast<unsigned char>(*s)])
                ++s;
            put(run, std::size_t(s - run));
            if (*s)
                put(escaped[static_cast<unsigned char>(*s++)]);
        }
    }

    void clear() { m_size = 0; }
    std::string_view bytes() const { return {m_bytes.data(), m_size}; }

private:
    static constexpr std::size_t initialSize = 1 << 16;
    static constexpr std::size_t keptSize = 64 << 20;
    void room(std::size_t more)
    {
        if (m_size + more > m_bytes.size())
            m_bytes.resize(std::max(m_size + more, 2 * m_bytes.size()));
    }
    std::string& m_bytes;
    std::size_t m_size = 0;
};

// pugixml's escapes (PugixmlEscapes.h) and the bytes that need none, in
// text and in attribute values.
struct PugixmlPlain {
    std::array<bool, 256> text{};
    std::array<bool, 256> attribute{};
};
const PugixmlPlain& pugixmlPlain();

// The value as pugixml writes a CDATA section ("]]>" split over two).
void writeXmlCdata(XmlOutput& out, const char* s);

// The name as pugixml writes it (an element or attribute without one as ":anonymous").
const char* pugixmlName(const char* name);

// Writes some elements itself in place of the writer below.
class XmlElementWriter {
public:
    enum class Result { NotMine, Written, Refused };
    virtual ~XmlElementWriter() = default;
    virtual Result write(XmlOutput& out, const pugi::xml_node& element) = 0;
};

// The node and the nodes below it as pugixml writes them unindented (the
// elements `writer` takes written by it); false when it holds a node this
// writer does not write (only elements, text and CDATA are).
bool writeXmlNode(XmlOutput& out, const pugi::xml_node& node, XmlElementWriter* writer = nullptr);

// The text written as a QString; when it is not UTF-8, the document written
// by pugixml's own writer instead, as it reads it.
QString xmlTextOrPugixml(std::string_view bytes, const pugi::xml_document& document);

} // namespace edoc
