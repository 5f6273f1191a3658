#include "platform/report/DatasetRowSource.h"

#include "platform/db/Dataset.h"
#include "platform/report/ValueFormat.h"
#include "platform/rtl/FormatFloat.h"

namespace report {

int DatasetRowSource::fieldCount() const
{
    return m_dataset.FieldCount();
}

QString DatasetRowSource::fieldName(int index) const
{
    return m_dataset.Fields(index).FieldName();
}

bool DatasetRowSource::isNumeric(int index) const
{
    const db::FieldType type = m_dataset.Fields(index).DataType();
    return type == db::FieldType::Integer || type == db::FieldType::Float;
}

void DatasetRowSource::setDateFields(const QStringList& names)
{
    m_dateFields = names;
}

bool DatasetRowSource::isDateField(int index) const
{
    return !m_dateFields.isEmpty() && m_dateFields.contains(fieldName(index), Qt::CaseInsensitive);
}

rtl::Variant DatasetRowSource::value(int index) const
{
    if (!m_dataset.Active() || m_dataset.Eof())
        return rtl::Null;
    rtl::Variant v = m_dataset.Fields(index).Value();
    if (v.isNumeric() && isDateField(index))
        return rtl::Variant::fromDateTime(v.toFloat());
    return v;
}

QString DatasetRowSource::displayText(int index) const
{
    if (!m_dataset.Active() || m_dataset.Eof())
        return {};
    const db::Field& field = m_dataset.Fields(index);
    if (field.IsNull())
        return {};
    if (isDateField(index))
        return formatValue(value(index), field.DisplayFormat);
    if (isNumeric(index) && !field.DisplayFormat.isEmpty())
        return rtl::FormatFloat(field.DisplayFormat, field.AsFloat());
    return field.AsString();
}

void DatasetRowSource::first()
{
    if (m_dataset.Active())
        m_dataset.First();
}

void DatasetRowSource::next()
{
    if (m_dataset.Active())
        m_dataset.Next();
}

bool DatasetRowSource::eof() const
{
    return !m_dataset.Active() || m_dataset.Eof();
}

int DatasetRowSource::fieldIndex(const QString& name) const
{
    const db::Field* field = m_dataset.FindField(name);
    return field ? field->Index() : -1;
}

} // namespace report
