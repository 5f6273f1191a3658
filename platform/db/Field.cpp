/*
 * Gives dataset columns their typed access and the conversion rules between what the user types,
 * what is stored and what is shown. A Field keeps no value of its own: reads and writes go to the
 * owning dataset, which picks the record or edit buffer. The numeric and text getters first try
 * the packed row and fall back to the slower Variant from Value(). For conversion, coerce asks
 * fits whether the value can stay as it is and otherwise hands it to converted, which raises
 * DbError on text it cannot parse.
 */
#include "platform/db/Field.h"

#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace db {

namespace {

// Day 0 of the date numbers, so 31/12/1899 is 1.0 and a time of day is the fraction.
const QDate kDayZero(1899, 12, 30);

double parseDecimal(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    double v = t.toDouble(ok);
    // The comma is tried only when the text has no dot: "1,5" gives 1.5, while "1.234,5" stays
    // refused instead of being guessed at.
    if (!*ok && !t.contains(u'.'))
        v = t.replace(u',', u'.').toDouble(ok);
    return v;
}

// dd/mm/yyyy [hh:nn[:ss]] as the workstation types dates.
bool parseDateText(const QString& text, double* days)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950.
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    // The text has the day first but QDate takes year, month, day. Impossible dates such as 31/02
    // match the pattern and are refused by isValid.
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return false;
    // Groups that did not take part in the match read as 0, so a date without a time means
    // midnight; 06:00 adds 21600 / 86400 = 0.25.
    const double seconds =
        m.captured(4).toInt() * 3600.0 + m.captured(5).toInt() * 60.0 + m.captured(6).toInt();
    *days = double(kDayZero.daysTo(date)) + seconds / 86400.0;
    return true;
}

} // namespace

QString valueText(const rtl::Variant& value, FieldType type)
{
    if (value.isNull())
        return {};
    // Either the field or the value being a date is enough, so a plain number held by a date field
    // is still shown as a date.
    if (type == FieldType::DateTime || value.type() == rtl::Variant::Type::DateTime)
        return rtl::DateTimeToStr(value.toDateTime());
    if (value.type() == rtl::Variant::Type::Float)
        return rtl::FloatToStr(value.floatValue());
    return value.toString();
}

Field::Field(Dataset& dataset, QString name, FieldType type, int size, FieldKind kind)
    : m_dataset(dataset)
    , m_name(std::move(name))
    , m_type(type)
    , m_size(size)
    , m_kind(kind)
{
}

// Searches by address, so the cost grows with the number of fields; -1 means the dataset does not
// list this field.
int Field::Index() const
{
    for (int i = 0; i < m_dataset.FieldCount(); ++i)
        if (&m_dataset.Fields(i) == this)
            return i;
    return -1;
}

rtl::Variant Field::Value() const
{
    return m_dataset.readField(*this);
}

void Field::SetValue(const rtl::Variant& value)
{
    m_dataset.writeField(*this, value);
}

void Field::SetValue(rtl::Variant&& value)
{
    m_dataset.writeField(*this, std::move(value));
}

double Field::AsFloat() const
{
    double v = 0;
    // Both steps can decline: there may be no packed row for this field, or the row may not yield
    // the column as a number. Either way Value() below decides.
    if (const char* row = m_dataset.packedRowFor(*this); row && RowStore::readFloat(row, m_column, &v))
        return v;
    return Value().toFloat();
}

std::int64_t Field::AsInteger() const
{
    std::int64_t v = 0;
    if (const char* row = m_dataset.packedRowFor(*this); row && RowStore::readInt(row, m_column, &v))
        return v;
    return Value().toInt();
}

bool Field::Modified() const
{
    // Comparing edit numbers means a mark left by an earlier edit stops counting without being
    // cleared; 0 is kept for never assigned.
    return m_modifiedIn != 0 && m_modifiedIn == m_dataset.editNumber();
}

rtl::Variant Field::OldValue() const
{
    return m_dataset.readOldValue(*this);
}

QString Field::AsString() const
{
    // Texts are read straight from the fetched row: lists read most of
    // their values this way.
    if (m_type != FieldType::DateTime && m_type != FieldType::Blob)
        if (const char* row = m_dataset.packedRowFor(*this)) {
            QString text;
            if (RowStore::readText(row, m_column, &text))
                return text;
        }
    // Dates and blobs come here directly, as do values the packed row could not supply as text.
    return valueText(Value(), m_type);
}

void Field::SetAsString(const QString& value)
{
    SetValue(rtl::Variant(value));
}

void Field::LoadFromFile(const QString& path)
{
    QFile file(path);
    // The failure is raised before SetValue, so the field keeps its value.
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(0,
                      QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    SetValue(m_type == FieldType::Memo ? rtl::Variant(QString::fromUtf8(file.readAll()))
                                       : rtl::Variant(file.readAll()));
}

bool Field::fits(const rtl::Variant& value) const
{
    using T = rtl::Variant::Type;
    switch (value.type()) {
    case T::Null:
        return true;
    // An empty text is reported as not fitting so that converted can turn it into Null.
    case T::String:
        // Oracle keeps no empty strings.
        return (m_type == FieldType::String || m_type == FieldType::Memo) && !value.stringValue().isEmpty();
    case T::Float:
        return m_type == FieldType::Float;
    case T::Int:
        return m_type == FieldType::Integer;
    case T::DateTime:
        return m_type == FieldType::DateTime;
    case T::Bool:
        return m_type == FieldType::Boolean;
    case T::Bytes:
        return m_type == FieldType::Blob || m_type == FieldType::Unknown;
    }
    return false;
}

rtl::Variant Field::coerce(const rtl::Variant& value) const
{
    return fits(value) ? value : converted(value);
}

rtl::Variant Field::coerce(rtl::Variant&& value) const
{
    // The value is moved only when it fits; converted reads it by reference and builds its own
    // result.
    return fits(value) ? std::move(value) : converted(value);
}

rtl::Variant Field::converted(const rtl::Variant& value) const
{
    using T = rtl::Variant::Type;
    const bool text = value.type() == T::String;
    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo: {
        // Since fits accepts non-empty text for these types, text that coerce sends here is empty
        // and becomes Null.
        if (text)
            return rtl::Variant();
        QString s =
            value.type() == T::Bytes ? QString::fromUtf8(value.bytesValue()) : valueText(value, m_type);
        return s.isEmpty() ? rtl::Variant() : rtl::Variant(s);
    }
    case FieldType::Integer:
    case FieldType::Float: {
        if (!text)
            return m_type == FieldType::Integer ? rtl::Variant(value.toInt()) : rtl::Variant(value.toFloat());
        // Blank input clears the field rather than failing as a bad number.
        if (value.stringValue().trimmed().isEmpty())
            return {};
        bool ok = false;
        const double v = parseDecimal(value.stringValue(), &ok);
        if (!ok)
            throw DbError(0, QStringLiteral("'%1' não é um valor numérico válido").arg(value.stringValue()));
        // Rounds to nearest, halves away from zero: "2,5" becomes 3 and "-2,5" becomes -3.
        return m_type == FieldType::Integer ? rtl::Variant(std::int64_t(std::llround(v))) : rtl::Variant(v);
    }
    case FieldType::DateTime: {
        if (!text)
            return rtl::Variant::fromDateTime(value.toDateTime());
        if (value.stringValue().trimmed().isEmpty())
            return {};
        double days = 0;
        if (!parseDateText(value.stringValue(), &days))
            throw DbError(0, QStringLiteral("'%1' não é uma data válida").arg(value.stringValue()));
        return rtl::Variant::fromDateTime(days);
    }
    case FieldType::Boolean:
        return rtl::Variant(value.toBool());
    case FieldType::Blob:
        return rtl::Variant(value.toBytes());
    case FieldType::Unknown:
        break;
    }
    // A field of Unknown type has nothing to convert to and takes the value as it came.
    return value;
}

} // namespace db
