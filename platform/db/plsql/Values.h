#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <optional>

// Oracle's value rules on rtl::Variant: the empty string is NULL, NULL
// propagates through arithmetic and comparisons (three-valued logic), `||`
// skips NULLs, dates are day numbers (days since 1899-12-30). Conversion
// failures throw plsql::Raised (VALUE_ERROR).
namespace plsql::values {

using rtl::Variant;

inline bool isNull(const Variant& v) {
    return v.isNull() || (v.type() == Variant::Type::String && v.stringValue().isEmpty());
}

// The empty string becomes NULL; everything else is kept.
Variant normalized(Variant v);

// NUMBER: an Int or a Float. Text is read with '.' as the decimal separator.
Variant toNumber(const Variant& v);
double toDouble(const Variant& v);
// Day number of a DATE; text is read in the default date format.
double toDays(const Variant& v);
// Text as TO_CHAR without a format gives it (numbers without needless zeros,
// ".5" for one half, dates as DD/MM/YYYY).
QString toText(const Variant& v);

Variant add(const Variant& a, const Variant& b);
Variant subtract(const Variant& a, const Variant& b);
Variant multiply(const Variant& a, const Variant& b);
Variant divide(const Variant& a, const Variant& b);
Variant power(const Variant& a, const Variant& b);
Variant negate(const Variant& a);
Variant concat(const Variant& a, const Variant& b);

// <0, 0, >0, or nullopt when either side is NULL.
std::optional<int> compare(const Variant& a, const Variant& b);

// SQL LIKE with % and _ and an optional escape character.
bool like(const QString& text, const QString& pattern, QChar escape = QChar());

// Three-valued logic: a Bool, or NULL.
Variant logicalAnd(const Variant& a, const Variant& b);
Variant logicalOr(const Variant& a, const Variant& b);
Variant logicalNot(const Variant& a);
inline bool isTrue(const Variant& v) {
    return v.type() == Variant::Type::Bool && v.boolValue();
}

} // namespace plsql::values
