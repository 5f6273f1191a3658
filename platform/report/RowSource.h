#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// What a report reads its rows from. A dataset adapter of the data layer
// implements it; MemoryRowSource serves tests and small in-memory lists.
// The report walks it with first/next/eof and reads the current row.
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    // Integer, float, currency and BCD fields: the run-time listing aligns them right.
    virtual bool isNumeric(int index) const = 0;
    virtual rtl::Variant value(int index) const = 0;
    // The field's own display text (its display format); data texts without
    // a mask of their own print this.
    virtual QString displayText(int index) const;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // Case-insensitive, as field look-ups of the datasets; -1 when absent.
    virtual int fieldIndex(const QString& name) const;
};

// Rows held in memory: named columns with a numeric flag each.
class MemoryRowSource : public RowSource {
public:
    struct Column {
        QString name;
        bool numeric = false;
    };

    MemoryRowSource() = default;
    explicit MemoryRowSource(std::vector<Column> columns);

    void addColumn(const QString& name, bool numeric = false);
    // A row with fewer values than columns is padded with Null.
    void appendRow(std::vector<rtl::Variant> values);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    void clear() { m_rows.clear(), m_current = 0; }

    int fieldCount() const override { return static_cast<int>(m_columns.size()); }
    QString fieldName(int index) const override { return m_columns.at(index).name; }
    bool isNumeric(int index) const override { return m_columns.at(index).numeric; }
    rtl::Variant value(int index) const override;

    void first() override { m_current = 0; }
    void next() override;
    bool eof() const override { return m_current >= m_rows.size(); }

private:
    std::vector<Column> m_columns;
    std::vector<std::vector<rtl::Variant>> m_rows;
    std::size_t m_current = 0;
};

} // namespace report
