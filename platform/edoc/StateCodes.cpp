/*
 * Translates between a state's letters and its two-digit code by scanning one constant table,
 * matching on either column.
 */
#include "platform/edoc/StateCodes.h"

#include <array>
#include <utility>

namespace edoc {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 27> states{{
    {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
    {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
    {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
    {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"},
}};

} // namespace

QString stateCode(const QString& uf)
{
    // Case and outer spaces are forgiven: " pr " finds "41".
    const QString wanted = uf.trimmed().toUpper();
    for (const auto& [state, code] : states)
        if (wanted == QLatin1String(state))
            return QString::fromLatin1(code);
    return {};
}

QString stateOfCode(const QString& code)
{
    // Codes are compared as text, not as numbers, so "041" matches nothing and gives the empty
    // string.
    const QString wanted = code.trimmed();
    for (const auto& [state, number] : states)
        if (wanted == QLatin1String(number))
            return QString::fromLatin1(state);
    return {};
}

} // namespace edoc
