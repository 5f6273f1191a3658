#pragma once

#include "platform/db/Field.h"

#include <QString>

namespace ui {

// A value as a field shows it in grids and unfocused edits: `format` (or the
// field's DisplayFormat) through FormatFloat for numbers and FormatDateTime
// for dates; otherwise the field's own text.
QString displayText(const db::Field& field, const rtl::Variant& value, const QString& format = {});
// The text to edit: the field's EditFormat for numbers, else its plain text.
QString editText(const db::Field& field);
// Two values that a key or a check value considers equal (1 and 1.0, "1" and 1).
bool sameValue(const rtl::Variant& a, const rtl::Variant& b);
// A character a field of that type can take at all (Delphi's IsValidChar).
bool isValidChar(const db::Field& field, QChar ch);

} // namespace ui
