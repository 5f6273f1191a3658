#include "platform/db/RowStore.h"

#include <array>
#include <mutex>

namespace db {

namespace {

// A store's chunks grow from 16 KB to 1 MB, each twice the one before: most
// queries fetch a row or a few, and a megabyte for each of them made every
// open cost fresh pages (and, under the address sanitizer, a mapping of its
// own).
constexpr std::size_t kFirstChunk = 16 << 10;
constexpr std::size_t kChunk = 1 << 20;
constexpr int kChunkClasses = 7; // 16 KB, 32 KB, ... 1 MB

// Chunks of closed datasets wait here for the next fetch, up to a bound:
// fresh pages cost the kernel a fault each, which made a list opened anew
// three times slower than one refreshed in place. Above the bound, chunks go
// back to the system.
constexpr std::size_t kPooledBytes = std::size_t(64) << 20;

// The class of a chunk of the store's own sizes; -1 for a chunk made for one
// large row.
int chunkClass(std::size_t size)
{
    int c = 0;
    for (std::size_t s = kFirstChunk; s <= kChunk; s *= 2, ++c)
        if (s == size)
            return c;
    return -1;
}

class ChunkPool {
public:
    std::unique_ptr<char[]> take(std::size_t size)
    {
        const int c = chunkClass(size);
        std::lock_guard lock(m_mutex);
        if (c < 0 || m_free[c].empty())
            return std::make_unique_for_overwrite<char[]>(size);
        auto chunk = std::move(m_free[c].back());
        m_free[c].pop_back();
        m_bytes -= size;
        return chunk;
    }
    void give(std::unique_ptr<char[]> chunk, std::size_t size)
    {
        const int c = chunkClass(size);
        std::lock_guard lock(m_mutex);
        if (c >= 0 && m_bytes + size <= kPooledBytes) {
            m_free[c].push_back(std::move(chunk));
            m_bytes += size;
        }
    }

private:
    std::mutex m_mutex;
    std::array<std::vector<std::unique_ptr<char[]>>, kChunkClasses> m_free;
    std::size_t m_bytes = 0;
};

// Never destroyed: datasets held by other statics give their chunks back
// during the process's exit.
ChunkPool& pool()
{
    static auto* instance = new ChunkPool;
    return *instance;
}

template <typename T> T readAt(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

const char* cell(const char* row, int column)
{
    return row + readAt<std::uint32_t>(row + column * sizeof(std::uint32_t));
}

} // namespace

// Most texts posted are plain ASCII: those are narrowed in place, without
// the UTF-8 copy a conversion makes.
void RowWriter::putString(QStringView text)
{
    const char16_t* chars = text.utf16();
    const auto size = std::uint32_t(text.size());
    // Every character looked at, with no early exit: the compiler does the
    // test many characters at a time.
    char16_t bits = 0;
    for (std::uint32_t i = 0; i < size; ++i)
        bits |= chars[i];
    if (bits >= 0x80) {
        const QByteArray utf8 = text.toUtf8();
        putText(utf8.constData(), std::uint32_t(utf8.size()));
        return;
    }
    reserve(m_used + 5 + size + std::size_t(m_columns - m_next) * 9 + 16);
    mark(TagText);
    std::memcpy(m_buffer.data() + m_used, &size, sizeof size);
    m_used += sizeof size;
    char* out = m_buffer.data() + m_used;
    for (std::uint32_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(chars[i]);
    m_used += size;
}

const char* RowStore::add(const RowWriter& row)
{
    const std::size_t size = row.size();
    while (m_current < m_chunks.size() && m_chunkUsed + size > m_sizes[m_current]) {
        ++m_current;
        m_chunkUsed = 0;
    }
    if (m_current == m_chunks.size()) {
        const std::size_t next = kFirstChunk << std::min<std::size_t>(m_chunks.size(), kChunkClasses - 1);
        const std::size_t chunk = std::max(next, size);
        m_chunks.push_back(pool().take(chunk));
        m_sizes.push_back(chunk);
        m_chunkUsed = 0;
    }
    char* dest = m_chunks[m_current].get() + m_chunkUsed;
    std::memcpy(dest, row.data(), size);
    m_chunkUsed += size;
    return dest;
}

void RowStore::clear()
{
    m_current = 0;
    m_chunkUsed = 0;
}

void RowStore::release()
{
    clear();
    for (std::size_t i = 0; i < m_chunks.size(); ++i)
        pool().give(std::move(m_chunks[i]), m_sizes[i]);
    std::vector<std::unique_ptr<char[]>>().swap(m_chunks);
    std::vector<std::size_t>().swap(m_sizes);
}

std::size_t RowStore::capacity() const
{
    std::size_t bytes = 0;
    for (std::size_t s : m_sizes)
        bytes += s;
    return bytes;
}

bool RowStore::isNull(const char* row, int column)
{
    return *cell(row, column) == RowWriter::TagNull;
}

bool RowStore::readFloat(const char* row, int column, double* value)
{
    const char* p = cell(row, column);
    switch (*p) {
    case RowWriter::TagNull:
        *value = 0;
        return true;
    case RowWriter::TagInt:
        *value = double(readAt<std::int64_t>(p + 1));
        return true;
    case RowWriter::TagFloat:
        *value = readAt<double>(p + 1);
        return true;
    default:
        return false;
    }
}

bool RowStore::readInt(const char* row, int column, std::int64_t* value)
{
    const char* p = cell(row, column);
    if (*p == RowWriter::TagInt) {
        *value = readAt<std::int64_t>(p + 1);
        return true;
    }
    if (*p == RowWriter::TagNull) {
        *value = 0;
        return true;
    }
    return false;
}

bool RowStore::readText(const char* row, int column, QString* value)
{
    const char* p = cell(row, column);
    if (*p != RowWriter::TagText)
        return false;
    *value = QString::fromUtf8(p + 5, qsizetype(readAt<std::uint32_t>(p + 1)));
    return true;
}

rtl::Variant RowStore::value(const char* row, int column, FieldType type)
{
    const char* p = cell(row, column);
    switch (*p) {
    case RowWriter::TagInt: {
        const auto v = readAt<std::int64_t>(p + 1);
        if (type == FieldType::DateTime)
            return rtl::Variant::fromDateTime(double(v));
        if (type == FieldType::Boolean)
            return rtl::Variant(v != 0);
        if (type == FieldType::Float)
            return rtl::Variant(double(v));
        return rtl::Variant(v);
    }
    case RowWriter::TagFloat: {
        const auto v = readAt<double>(p + 1);
        if (type == FieldType::DateTime)
            return rtl::Variant::fromDateTime(v);
        return rtl::Variant(v);
    }
    case RowWriter::TagText: {
        const auto n = readAt<std::uint32_t>(p + 1);
        if (type == FieldType::Blob)
            return rtl::Variant(QByteArray(p + 5, qsizetype(n)));
        return rtl::Variant(QString::fromUtf8(p + 5, qsizetype(n)));
    }
    case RowWriter::TagBlob: {
        const auto n = readAt<std::uint32_t>(p + 1);
        if (type == FieldType::Memo || type == FieldType::String)
            return rtl::Variant(QString::fromUtf8(p + 5, qsizetype(n)));
        return rtl::Variant(QByteArray(p + 5, qsizetype(n)));
    }
    default:
        return {};
    }
}

} // namespace db
