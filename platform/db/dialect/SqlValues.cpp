/*
 * Converts function arguments from SQLite values to Qt and Variant types, and results back again.
 * A date travels as a day number carrying kDateSubtype: the reading side checks the subtype before
 * treating a number as a plain number, and resultDate sets it. Empty text and NULL count as the
 * same thing in both directions, as in Oracle.
 */
#include "platform/db/dialect/SqlValues.h"

#include "platform/db/dialect/OraDate.h"
#include "platform/db/dialect/OraNumber.h"

#include <cmath>

namespace db::dialect {

bool isNullish(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isDate(sqlite3_value* v) {
    return sqlite3_value_subtype(v) == kDateSubtype;
}

QString textOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // The subtype is checked for integers as well as reals, so a whole day number still prints
        // as a date.
        if (isDate(v))
            return formatDate(static_cast<double>(sqlite3_value_int64(v)), QStringLiteral("DD/MM/YYYY"));
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        if (isDate(v))
            return formatDate(sqlite3_value_double(v), QStringLiteral("DD/MM/YYYY"));
        return numberText(sqlite3_value_double(v));
    // Text and blobs both end here, and the bytes are read as UTF-8 with an explicit length.
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

// A date gives its plain day number, as the subtype is not looked at. NULL gives nullopt, and for
// text or a blob parseNumber decides.
std::optional<double> numberOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return parseNumber(textOf(v));
    }
}

void resultText(sqlite3_context* ctx, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value) {
    // Whole values become integers, so 3.0 is returned as 3 and 2.5 stays real. The limit lies
    // just under 2^53 (9007199254740992), below which a double holds every whole number exactly,
    // so the cast loses nothing.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

void resultDate(sqlite3_context* ctx, double days) {
    // A day number out of range becomes an SQL error instead of a date that cannot be formatted.
    if (!inDateRange(days)) {
        resultError(ctx,
                    QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
        return;
    }
    sqlite3_result_double(ctx, days);
    // The subtype is attached to the result already set, so it comes after the value.
    sqlite3_result_subtype(ctx, kDateSubtype);
}

void resultError(sqlite3_context* ctx, const QString& oracleText) {
    const QByteArray utf8 = oracleText.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

rtl::Variant toVariant(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        if (isDate(v))
            return rtl::Variant::fromDateTime(static_cast<double>(sqlite3_value_int64(v)));
        return rtl::Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        if (isDate(v))
            return rtl::Variant::fromDateTime(sqlite3_value_double(v));
        return rtl::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        // Empty text becomes Null here, matching isNullish and resultText.
        if (sqlite3_value_bytes(v) == 0)
            return rtl::Null;
        return rtl::Variant(textOf(v));
    case SQLITE_BLOB:
        return rtl::Variant(
            QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return rtl::Null;
    }
}

void resultVariant(sqlite3_context* ctx, const rtl::Variant& v) {
    switch (v.type()) {
    case rtl::Variant::Type::Null:
        sqlite3_result_null(ctx);
        break;
    case rtl::Variant::Type::Int:
        sqlite3_result_int64(ctx, v.intValue());
        break;
    case rtl::Variant::Type::Float:
        // Stays REAL even when whole, unlike resultNumber, so a Float comes back through toVariant
        // as a Float.
        sqlite3_result_double(ctx, v.floatValue());
        break;
    case rtl::Variant::Type::Bool:
        sqlite3_result_int(ctx, v.boolValue() ? 1 : 0);
        break;
    case rtl::Variant::Type::DateTime:
        // Shares the range check, so a Variant date out of range also ends in ORA-01841.
        resultDate(ctx, v.dateTimeValue());
        break;
    case rtl::Variant::Type::String:
        resultText(ctx, v.stringValue());
        break;
    case rtl::Variant::Type::Bytes:
        sqlite3_result_blob(ctx, v.bytesValue().constData(), static_cast<int>(v.bytesValue().size()),
                            SQLITE_TRANSIENT);
        break;
    }
}

} // namespace db::dialect
