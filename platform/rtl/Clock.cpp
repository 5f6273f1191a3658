#include "platform/rtl/Clock.h"

#include <QDateTime>

#include <atomic>
#include <cmath>
#include <limits>

namespace rtl {

namespace {

// NaN while the real clock runs.
std::atomic<double> fixedInstant{std::numeric_limits<double>::quiet_NaN()};

constexpr qint64 ClockMSecsPerMinute = 60 * 1000;

// Reading the local time asks the C library to check the zone file on every
// call; the offset from UTC is read once per UTC minute instead (zones move
// their offset only on whole minutes) and again whenever TZ changes.
struct ClockLocalOffset {
    qint64 minute = std::numeric_limits<qint64>::min(); // UTC minutes since the epoch
    qint64 offsetMs = 0;
    QByteArray zone; // TZ as it was when the offset was read
    bool zoneSet = false;
};

thread_local ClockLocalOffset clockOffset;

bool clockZoneUnchanged(const ClockLocalOffset& cached)
{
    const QByteArray zone = qgetenv("TZ");
    return zone.isNull() ? !cached.zoneSet : cached.zoneSet && zone == cached.zone;
}

// The UTC minute of the instant, counted from the epoch (rounded down).
qint64 clockMinuteOf(qint64 utcMs)
{
    return utcMs / ClockMSecsPerMinute - (utcMs % ClockMSecsPerMinute < 0 ? 1 : 0);
}

TDateTime clockLocalNow()
{
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    ClockLocalOffset& cached = clockOffset;
    if (clockMinuteOf(utc) == cached.minute && clockZoneUnchanged(cached))
        return FromQDateTime(QDateTime::fromMSecsSinceEpoch(utc + cached.offsetMs, Qt::UTC));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime);
    const QByteArray zone = qgetenv("TZ");
    cached.zone = zone;
    cached.zoneSet = !zone.isNull();
    cached.offsetMs = qint64(local.offsetFromUtc()) * 1000;
    cached.minute = clockMinuteOf(utc);
    return FromQDateTime(local);
}

} // namespace

TDateTime Now()
{
    const double fixed = fixedInstant.load(std::memory_order_relaxed);
    if (!std::isnan(fixed))
        return fixed;
    return clockLocalNow();
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

FixedNow::FixedNow(TDateTime instant)
    : m_previous(fixedInstant.exchange(instant))
{
}

FixedNow::~FixedNow()
{
    fixedInstant.store(m_previous);
}

} // namespace rtl
