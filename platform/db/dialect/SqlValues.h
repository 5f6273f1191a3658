#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <sqlite3.h>

#include <optional>

// Conversions between SQLite values and what the Oracle functions work on.
namespace db::dialect {

// Subtype that marks a REAL as an Oracle DATE (a day number) between functions.
constexpr unsigned kDateSubtype = 'D';

bool isNullish(sqlite3_value* v); // NULL or the empty text Oracle reads as NULL
bool isDate(sqlite3_value* v);
QString textOf(sqlite3_value* v); // Oracle's implicit conversion to text
std::optional<double> numberOf(sqlite3_value* v);

void resultText(sqlite3_context* ctx, const QString& text); // empty text gives NULL
void resultNumber(sqlite3_context* ctx, double value);
void resultDate(sqlite3_context* ctx, double days);
void resultError(sqlite3_context* ctx, const QString& oracleText);

rtl::Variant toVariant(sqlite3_value* v);
void resultVariant(sqlite3_context* ctx, const rtl::Variant& v);

} // namespace db::dialect
