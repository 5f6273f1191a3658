#pragma once

#include <QString>

#include <optional>

// Dates as day numbers (days since 1899-12-30, the time of day as the
// fraction) and the basic Oracle format models: YYYY, RRRR, YY, RR, MM, DD,
// HH24, HH12/HH, MI, SS, FM, with any punctuation between them. Other models
// give nullopt, so the caller can hand the call to the database instead.
namespace plsql {

QString defaultDateFormat(); // "DD/MM/YYYY", the connection's NLS date format

std::optional<QString> formatDate(double days, const QString& format);
std::optional<double> parseDate(const QString& text, const QString& format);
// The default format, with an optional "HH24:MI:SS" time; also ISO "YYYY-MM-DD[ HH24:MI:SS]".
std::optional<double> parseDefaultDate(const QString& text);

double nowDays();

} // namespace plsql
