#pragma once

#include "platform/rtl/DateTime.h"

namespace rtl {

// The workstation's local date and time, to the millisecond.
TDateTime Now();
// Today at midnight, and the time of day alone.
TDateTime Date();
TDateTime Time();

// Fixes what Now, Date and Time return while it lives (for tests and
// reproducible runs); nested guards restore the previous instant.
class FixedNow {
public:
    explicit FixedNow(TDateTime instant);
    ~FixedNow();
    FixedNow(const FixedNow&) = delete;
    FixedNow& operator=(const FixedNow&) = delete;

private:
    double m_previous;
};

} // namespace rtl
