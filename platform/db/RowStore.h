#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace db {

// Rows fetched from a statement are kept packed in large chunks (a per-row
// table of column offsets, then tagged values with raw UTF-8 text) and
// decoded only when a field is read. Fetching a result set is then little
// more than a copy of what the engine hands out, which keeps a dataset within
// reach of a plain prepared-statement loop.
class RowWriter {
public:
    enum Tag : char { TagNull, TagInt, TagFloat, TagText, TagBlob };

    void begin(int columns);
    void putNull() { mark(TagNull); }
    void putInt(std::int64_t v) {
        mark(TagInt);
        append(&v, sizeof v);
    }
    void putFloat(double v) {
        mark(TagFloat);
        append(&v, sizeof v);
    }
    void putText(const char* data, std::uint32_t size) { putBytes(TagText, data, size); }
    void putBlob(const void* data, std::uint32_t size) { putBytes(TagBlob, data, size); }
    void putVariant(const rtl::Variant& value);

    const char* data() const { return m_buffer.data(); }
    std::size_t size() const { return m_used; }

private:
    void mark(Tag tag);
    void putBytes(Tag tag, const void* data, std::uint32_t size) {
        mark(tag);
        append(&size, sizeof size);
        append(data, size);
    }
    void append(const void* data, std::size_t size) {
        if (m_used + size > m_buffer.size())
            m_buffer.resize((m_used + size) * 2);
        std::memcpy(m_buffer.data() + m_used, data, size);
        m_used += size;
    }

    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    int m_columns = 0;
    int m_next = 0;
};

class RowStore {
public:
    // Copies the written row into the store; the pointer stays valid until clear().
    const char* add(const RowWriter& row);
    void clear();

    static rtl::Variant value(const char* row, int column, FieldType type);
    static bool isNull(const char* row, int column);

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_chunkUsed = 0;
    std::size_t m_chunkSize = 0;
};

} // namespace db
