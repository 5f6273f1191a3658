#pragma once

#include <QChar>
#include <QStringView>

#include <array>

namespace rtl {

// The Brazilian regional settings the module runs under, as the Delphi
// run-time library sees them on a pt-BR workstation with the module's short
// date format. Formatting and parsing read them from here only.
namespace settings {

inline constexpr QChar DecimalSeparator = u',';
inline constexpr QChar ThousandSeparator = u'.';
inline constexpr QChar DateSeparator = u'/';
inline constexpr QChar TimeSeparator = u':';
inline constexpr char16_t ShortDateFormat[] = u"dd/mm/yyyy";
inline constexpr char16_t LongDateFormat[] = u"dddd, d' de 'mmmm' de 'yyyy";
inline constexpr char16_t ShortTimeFormat[] = u"hh:nn";
inline constexpr char16_t LongTimeFormat[] = u"hh:nn:ss";
// Two-digit years fall within the 50 years before and after the current one.
inline constexpr int TwoDigitYearCenturyWindow = 50;

inline constexpr std::array<QStringView, 12> ShortMonthNames = {
    u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
inline constexpr std::array<QStringView, 12> LongMonthNames = {
    u"janeiro", u"fevereiro", u"março",    u"abril",   u"maio",     u"junho",
    u"julho",   u"agosto",    u"setembro", u"outubro", u"novembro", u"dezembro"};
// Sunday first, as DayOfWeek counts.
inline constexpr std::array<QStringView, 7> ShortDayNames = {u"dom", u"seg", u"ter", u"qua",
                                                             u"qui", u"sex", u"sáb"};
inline constexpr std::array<QStringView, 7> LongDayNames = {u"domingo",      u"segunda-feira", u"terça-feira",
                                                            u"quarta-feira", u"quinta-feira",  u"sexta-feira",
                                                            u"sábado"};

} // namespace settings

} // namespace rtl
