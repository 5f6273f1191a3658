#include "platform/rtl/Clock.h"

#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// TZ as the test sets it, put back as it was afterwards.
class ClockTestZone {
public:
    ClockTestZone()
        : m_previous(qgetenv("TZ"))
    {
    }
    ~ClockTestZone()
    {
        if (m_previous.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previous);
    }
    ClockTestZone(const ClockTestZone&) = delete;
    ClockTestZone& operator=(const ClockTestZone&) = delete;

private:
    QByteArray m_previous;
};

// Now falls between two readings of the system's local clock.
void expectNowBetweenSystemReadings(const char* zone)
{
    const rtl::TDateTime before = rtl::FromQDateTime(QDateTime::currentDateTime());
    const rtl::TDateTime now = rtl::Now();
    const rtl::TDateTime after = rtl::FromQDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now) << zone;
    EXPECT_LE(now, after) << zone;
}

} // namespace

TEST(ClockTest, NowFollowsTheLocalOffsetAsTheZoneChanges)
{
    ClockTestZone restore;
    for (const char* zone : {"<+14>-14", "<-11>11", "UTC", "<+0530>-5:30", "<-033728>3:37:28"}) {
        qputenv("TZ", zone);
        expectNowBetweenSystemReadings(zone);
        expectNowBetweenSystemReadings(zone); // the offset already read
    }
    qunsetenv("TZ");
    expectNowBetweenSystemReadings("system");
    qputenv("TZ", "");
    expectNowBetweenSystemReadings("empty");
}
