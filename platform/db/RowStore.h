#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Variant.h"

#include <QStringView>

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

    // Room for the offsets and every fixed-size value is made here, so the
    // numeric puts below need no checks.
    void begin(int columns)
    {
        m_columns = columns;
        m_next = 0;
        m_used = std::size_t(columns) * sizeof(std::uint32_t);
        reserve(m_used + std::size_t(columns) * 9 + 16);
    }
    void putNull() { mark(TagNull); }
    void putInt(std::int64_t v)
    {
        mark(TagInt);
        std::memcpy(m_buffer.data() + m_used, &v, sizeof v);
        m_used += sizeof v;
    }
    void putFloat(double v)
    {
        mark(TagFloat);
        std::memcpy(m_buffer.data() + m_used, &v, sizeof v);
        m_used += sizeof v;
    }
    void putText(const char* data, std::uint32_t size) { putBytes(TagText, data, size); }
    void putString(QStringView text);
    void putBlob(const void* data, std::uint32_t size) { putBytes(TagBlob, data, size); }
    // Inline: a post packs every column of the record through it.
    void putVariant(const rtl::Variant& value)
    {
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
        case T::String:
            putString(value.stringValue());
            return;
        case T::Bytes:
            putBlob(value.bytesValue().constData(), std::uint32_t(value.bytesValue().size()));
            return;
        }
    }

    const char* data() const { return m_buffer.data(); }
    std::size_t size() const { return m_used; }

private:
    void mark(Tag tag)
    {
        const auto offset = static_cast<std::uint32_t>(m_used);
        std::memcpy(m_buffer.data() + std::size_t(m_next) * sizeof offset, &offset, sizeof offset);
        ++m_next;
        m_buffer[m_used++] = tag;
    }
    void putBytes(Tag tag, const void* data, std::uint32_t size)
    {
        // Keep the room begin() promised for the columns still to come.
        reserve(m_used + 5 + size + std::size_t(m_columns - m_next) * 9 + 16);
        mark(tag);
        std::memcpy(m_buffer.data() + m_used, &size, sizeof size);
        m_used += sizeof size;
        if (size)
            std::memcpy(m_buffer.data() + m_used, data, size);
        m_used += size;
    }
    void reserve(std::size_t bytes)
    {
        if (bytes > m_buffer.size())
            m_buffer.resize(bytes * 2);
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
    // Forgets every row but keeps the memory for the next fetch: touching
    // fresh pages costs more than the copy itself.
    void clear();
    // Gives every chunk back (a closed dataset keeps no rows): to a small
    // shared pool for the next fetch, the rest to the system.
    void release();
    // Bytes of the chunks held.
    std::size_t capacity() const;

    static rtl::Variant value(const char* row, int column, FieldType type);
    static bool isNull(const char* row, int column);
    // Numeric reads without building a variant (Null reads as 0); false
    // when the stored value is not a number.
    static bool readFloat(const char* row, int column, double* value);
    static bool readInt(const char* row, int column, std::int64_t* value);
    // A stored text as it is; false for any other kind of value.
    static bool readText(const char* row, int column, QString* value);

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<std::size_t> m_sizes;
    std::size_t m_current = 0; // chunk being filled
    std::size_t m_chunkUsed = 0;
};

} // namespace db
