#pragma once

#include <QString>

struct sqlite3;

// Dates are day numbers to the embedded engine, which reports a result
// column's declared type only when the column is a table's own: SYSDATE,
// TO_DATE(...), d + 1, NVL(d, ...), MAX(d) come back as plain numbers. The
// probe of a statement is the same text with each such expression of its
// select lists (at every level, so subqueries and "X.*" carry it) replaced
// by what the engine types as the expression's type: a column of a DATE
// table for a date, the column a date-or-not result follows (NVL(c, ...),
// c + 1, TRUNC(c), MAX(c)) for the rest. It is prepared, never run; its
// declared types tell which of the statement's columns are dates.
//
// Typing follows Oracle: date ± number is a date, date - date a number; NVL,
// NVL2, DECODE and GREATEST/LEAST take their first (non-NULL) result's type,
// CASE and COALESCE are dates when any branch is; TRUNC, ROUND, MIN and MAX
// keep their argument's. Where Oracle would refuse the text, the old reading
// stays: a column beside a number literal among the results (NVL(d, 0)) and
// a difference with a column on its right (d - c) are numbers.
namespace db::dialect {

// The probe of an embedded-engine text (what translate() gives), or an empty
// text when none of its select-list expressions needs one. Cached per text.
QString dateProbe(const QString& sqliteSql);

// Creates the connection's one-column DATE table the probes name.
void createDateProbeTable(sqlite3* handle);

} // namespace db::dialect
