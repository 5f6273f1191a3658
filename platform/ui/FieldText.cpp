/*
 * Turns field values into text for showing and for editing, and holds the matching rules for
 * comparing values and for accepting typed characters. What each function does depends on the
 * field's data type, and null is handled before any conversion.
 */
#include "platform/ui/FieldText.h"

#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

namespace ui {

QString displayText(const db::Field& field, const rtl::Variant& value, const QString& format)
{
    if (value.isNull())
        return {};
    const QString& mask = format.isEmpty() ? field.DisplayFormat : format;
    // A mask applies only to numbers and date-times; other types leave the switch and are shown as
    // if no mask were set.
    if (!mask.isEmpty()) {
        switch (field.DataType()) {
        case db::FieldType::Float:
        case db::FieldType::Integer:
            return rtl::FormatFloat(mask, value.toFloat());
        case db::FieldType::DateTime:
            return rtl::FormatDateTime(mask, value.toDateTime());
        default:
            break;
        }
    }
    if (field.DataType() == db::FieldType::Boolean)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return db::valueText(value, field.DataType());
}

QString editText(const db::Field& field)
{
    const rtl::Variant value = field.Value();
    if (value.isNull())
        return {};
    if (!field.EditFormat.isEmpty() &&
        (field.DataType() == db::FieldType::Float || field.DataType() == db::FieldType::Integer))
        return rtl::FormatFloat(field.EditFormat, value.toFloat());
    return field.AsString();
}

bool sameValue(const rtl::Variant& a, const rtl::Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Numbers compare as floats, so 1 equals 1.0. A number against a text compares as text, so 1
    // equals "1".
    if (a.isNumeric() && b.isNumeric())
        return a.toFloat() == b.toFloat();
    return a.toString() == b.toString();
}

// Judges one character without its position, so "1-2" passes character by character for an integer
// field.
bool isValidChar(const db::Field& field, QChar ch)
{
    switch (field.DataType()) {
    case db::FieldType::Integer:
        return ch.isDigit() || ch == u'-' || ch == u'+';
    case db::FieldType::Float:
        return ch.isDigit() || QStringView(u"+-,.eE").contains(ch);
    default:
        return true;
    }
}

} // namespace ui
