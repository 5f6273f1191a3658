#include "platform/db/RowStore.h"

namespace db {

namespace {

constexpr std::size_t kChunk = 1 << 20;

template <typename T> T readAt(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

const char* cell(const char* row, int column) {
    return row + readAt<std::uint32_t>(row + column * sizeof(std::uint32_t));
}

} // namespace

void RowWriter::begin(int columns) {
    m_columns = columns;
    m_next = 0;
    m_used = columns * sizeof(std::uint32_t);
    if (m_buffer.size() < m_used + 64)
        m_buffer.resize(m_used * 4 + 256);
}

void RowWriter::mark(Tag tag) {
    const auto offset = static_cast<std::uint32_t>(m_used);
    std::memcpy(m_buffer.data() + m_next * sizeof(std::uint32_t), &offset, sizeof offset);
    ++m_next;
    append(&tag, 1);
}

void RowWriter::putVariant(const rtl::Variant& value) {
    using T = rtl::Variant::Type;
    switch (value.type()) {
    case T::Null:
        putNull();
        return;
    case T::Int:
        putInt(value.intValue());
        return;
    case T::Bool:
        putInt(value.boolValue() ? 1 : 0);
        return;
    case T::Float:
        putFloat(value.floatValue());
        return;
    case T::DateTime:
        putFloat(value.dateTimeValue());
        return;
    case T::String: {
        const QByteArray utf8 = value.stringValue().toUtf8();
        putText(utf8.constData(), std::uint32_t(utf8.size()));
        return;
    }
    case T::Bytes:
        putBlob(value.bytesValue().constData(), std::uint32_t(value.bytesValue().size()));
        return;
    }
}

const char* RowStore::add(const RowWriter& row) {
    const std::size_t size = row.size();
    if (m_chunks.empty() || m_chunkUsed + size > m_chunkSize) {
        m_chunkSize = std::max(kChunk, size);
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(m_chunkSize));
        m_chunkUsed = 0;
    }
    char* dest = m_chunks.back().get() + m_chunkUsed;
    std::memcpy(dest, row.data(), size);
    m_chunkUsed += size;
    return dest;
}

void RowStore::clear() {
    m_chunks.clear();
    m_chunkUsed = m_chunkSize = 0;
}

bool RowStore::isNull(const char* row, int column) {
    return *cell(row, column) == RowWriter::TagNull;
}

rtl::Variant RowStore::value(const char* row, int column, FieldType type) {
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
