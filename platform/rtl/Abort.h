#pragma once

#include <exception>

namespace rtl {

// The silent abort: ends the current operation without reaching the error
// dialog (Delphi's EAbort / SysUtils.Abort).
class AbortException : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort()
{
    throw AbortException();
}

} // namespace rtl
