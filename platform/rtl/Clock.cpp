#include "platform/rtl/Clock.h"

#include <QDateTime>

#include <atomic>
#include <cmath>
#include <limits>

namespace rtl {

namespace {

// NaN while the real clock runs.
std::atomic<double> fixedInstant{std::numeric_limits<double>::quiet_NaN()};

} // namespace

TDateTime Now() {
    const double fixed = fixedInstant.load(std::memory_order_relaxed);
    if (!std::isnan(fixed))
        return fixed;
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date() {
    return DateOf(Now());
}

TDateTime Time() {
    return TimeOf(Now());
}

FixedNow::FixedNow(TDateTime instant)
    : m_previous(fixedInstant.exchange(instant)) {}

FixedNow::~FixedNow() {
    fixedInstant.store(m_previous);
}

} // namespace rtl
