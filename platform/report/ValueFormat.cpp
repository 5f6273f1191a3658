#include "platform/report/ValueFormat.h"

#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <QStringList>

#include <cmath>

namespace report {

namespace {

const QDate kDayZero(1899, 12, 30);

QString defaultText(const rtl::Variant& value) {
    switch (value.type()) {
    case rtl::Variant::Type::Float:
        return rtl::FloatToStr(value.floatValue());
    case rtl::Variant::Type::DateTime: {
        const double days = value.dateTimeValue();
        const bool hasTime = days != std::floor(days);
        return rtl::FormatDateTime(
            hasTime ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : QStringLiteral("dd/mm/yyyy"), days);
    }
    default:
        return value.toString();
    }
}

} // namespace

QDateTime dateTimeFromDays(double days) {
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const auto ms = static_cast<qint64>(std::llround(fraction * 86400000.0));
    return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(ms);
}

double daysFromDateTime(const QDateTime& dateTime) {
    const double whole = static_cast<double>(kDayZero.daysTo(dateTime.date()));
    return whole + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QString formatValue(const rtl::Variant& value, const QString& mask) {
    if (value.isNull())
        return QString();
    if (mask.isEmpty())
        return defaultText(value);
    if (value.type() == rtl::Variant::Type::DateTime)
        return rtl::FormatDateTime(mask, value.dateTimeValue());
    if (value.isNumeric())
        return rtl::FormatFloat(mask, value.toFloat());
    return value.toString();
}

} // namespace report
