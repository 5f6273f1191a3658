#include "platform/report/RowSource.h"

#include "platform/report/ValueFormat.h"

namespace report {

QString RowSource::displayText(int index) const {
    return formatValue(value(index), QString());
}

int RowSource::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

MemoryRowSource::MemoryRowSource(std::vector<Column> columns)
    : m_columns(std::move(columns)) {}

void MemoryRowSource::addColumn(const QString& name, bool numeric) {
    m_columns.push_back({name, numeric});
}

void MemoryRowSource::appendRow(std::vector<rtl::Variant> values) {
    values.resize(m_columns.size());
    m_rows.push_back(std::move(values));
}

rtl::Variant MemoryRowSource::value(int index) const {
    if (eof() || index < 0 || index >= fieldCount())
        return rtl::Null;
    return m_rows[m_current][static_cast<std::size_t>(index)];
}

void MemoryRowSource::next() {
    if (!eof())
        ++m_current;
}

} // namespace report
