#include "platform/xml/Document.h"

#include "platform/xml/Error.h"

#include <pugixml.hpp>

#include <QStringEncoder>

#include <cstring>
#include <utility>

namespace xml {

namespace {

constexpr unsigned parseOptions = pugi::parse_default;
// A document's element text is kept in the element itself when it is its
// first child: half the nodes to build, and text() reads it the same.
constexpr unsigned documentOptions = parseOptions | pugi::parse_embed_pcdata;

// Line and column (from 1) of a byte offset.
std::pair<int, int> position(const QByteArray& text, qint64 offset)
{
    int line = 1;
    int column = 1;
    const qint64 end = std::min<qint64>(offset, text.size());
    for (qint64 i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

[[noreturn]] void raise(const QByteArray& text, qint64 offset, const QString& reason)
{
    const auto [line, column] = position(text, offset);
    throw ParseError(
        QStringLiteral("XML mal formado na linha %1, coluna %2: %3").arg(line).arg(column).arg(reason),
        offset, line, column);
}

// pugixml also answers "no document element" for bare text; that is broken
// XML, not an empty reply.
void checkNoElement(const QByteArray& text, pugi::xml_encoding encoding)
{
    pugi::xml_document fragment;
    fragment.load_buffer(text.constData(), std::size_t(text.size()), parseOptions | pugi::parse_fragment,
                         encoding);
    for (pugi::xml_node n = fragment.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata)
            continue;
        for (const char* c = n.value(); *c; ++c)
            if (!std::strchr(" \t\r\n", *c))
                raise(text, n.offset_debug() < 0 ? 0 : n.offset_debug(),
                      QStringLiteral("texto fora de um elemento"));
    }
}

bool declaresLatin1(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(end < 0 ? 200 : end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    const QByteArray rest = declaration.mid(at + 8);
    return rest.contains("iso-8859-1") || rest.contains("latin1") || rest.contains("iso8859-1");
}

// The parse buffer of the thread's last document. Replies are parsed one
// after another: taking over the last one's buffer spares the allocator a
// block of the reply's size per reply, and the heap the growing and
// trimming that goes with it.
thread_local QByteArray t_reserva;
constexpr qsizetype LimiteReserva = 4 * 1024 * 1024;

// The text as UTF-8, in the thread's spare buffer when it is large enough.
QByteArray utf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype espaco = encoder.requiredSpace(text.size());
    QByteArray buffer = std::exchange(t_reserva, QByteArray());
    if (buffer.capacity() < espaco || !buffer.isDetached())
        buffer = QByteArray();
    buffer.resize(espaco);
    char* fim = encoder.appendToBuffer(buffer.data(), text);
    buffer.truncate(fim - buffer.constData());
    return buffer;
}

} // namespace

Document::Document()
    : m_document(std::make_unique<pugi::xml_document>())
{
}

Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document()
{
    if (m_buffer.isDetached() && m_buffer.capacity() <= LimiteReserva &&
        t_reserva.capacity() < m_buffer.capacity()) {
        m_buffer.truncate(0);
        t_reserva = std::move(m_buffer);
    }
}

bool Document::load(QByteArray buffer, int encoding)
{
    m_buffer = std::move(buffer);
    m_buffer.detach();
    const auto enc = static_cast<pugi::xml_encoding>(encoding);
    // Entities and carriage returns are rare in replies: a text without
    // any has nothing to decode or normalise, and the parser's plain scan
    // reads it the same.
    unsigned options = documentOptions;
    const std::size_t size = std::size_t(m_buffer.size());
    if (!std::memchr(m_buffer.constData(), '&', size))
        options &= ~pugi::parse_escapes;
    if (!std::memchr(m_buffer.constData(), '\r', size))
        options &= ~pugi::parse_eol;
    const pugi::xml_parse_result result =
        m_document->load_buffer_inplace(m_buffer.data(), size, options, enc);
    if (result.status == pugi::status_no_document_element)
        return false;
    if (!result)
        raise(m_buffer, result.offset, QString::fromUtf8(result.description()));
    m_root = Node(m_document->document_element().internal_object());
    return true;
}

Document Document::parse(const QString& text)
{
    QStringView view(text);
    if (view.startsWith(QChar(0xFEFF)))
        view = view.mid(1);
    Document document;
    // The in-place parse has cut the buffer up: check a fresh copy.
    if (!document.load(utf8(view), pugi::encoding_utf8))
        checkNoElement(utf8(view), pugi::encoding_utf8);
    return document;
}

Document Document::parseBytes(const QByteArray& bytes)
{
    Document document;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray text = bom ? bytes.mid(3) : bytes;
    const pugi::xml_encoding encoding =
        !bom && declaresLatin1(bytes) ? pugi::encoding_latin1 : pugi::encoding_utf8;
    if (!document.load(text, encoding))
        checkNoElement(text, encoding);
    return document;
}

} // namespace xml
