#include "platform/xml/Document.h"

#include "platform/xml/Error.h"

#include <pugixml.hpp>

#include <QStringDecoder>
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

// The encoding the declaration names, lower case; empty for none.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(end < 0 ? 200 : end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    const qsizetype open = declaration.indexOf('=', at);
    qsizetype i = open + 1;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t'))
        ++i;
    if (open < 0 || i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1).trimmed();
}

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values beyond U+10FFFF included);
// -1 when all do.
qint64 invalidUtf8At(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qint64 n = bytes.size();
    for (qint64 i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n)
            return i;
        if (p[i + 1] < low || p[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        i += length;
    }
    return -1;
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

QString Document::decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        if (const qint64 at = invalidUtf8At(rest); at >= 0)
            raise(rest, at, QStringLiteral("sequência UTF-8 inválida"));
        return QString::fromUtf8(rest);
    }
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
        if (const qint64 at = invalidUtf8At(bytes); at >= 0)
            raise(bytes, at, QStringLiteral("sequência UTF-8 inválida"));
        return QString::fromUtf8(bytes);
    }
    if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso8859-1" || encoding == "latin-1")
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        raise(bytes, 0, QStringLiteral("codificação %1 não suportada").arg(QString::fromLatin1(encoding)));
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        raise(bytes, 0,
              QStringLiteral("bytes inválidos na codificação %1").arg(QString::fromLatin1(encoding)));
    return text;
}

} // namespace xml
