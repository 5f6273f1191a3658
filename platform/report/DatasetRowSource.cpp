#include "platform/report/DatasetRowSource.h"

#include "platform/db/Dataset.h"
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

rtl::Variant DatasetRowSource::value(int index) const
{
    if (!m_dataset.Active() || m_dataset.Eof())
        return rtl::Null;
    return m_dataset.Fields(index).Value();
}

QString DatasetRowSource::displayText(int index) const
{
    if (!m_dataset.Active() || m_dataset.Eof())
        return {};
    const db::Field& field = m_dataset.Fields(index);
    if (field.IsNull())
        return {};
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
