#pragma once

#include <exception>

namespace rtl {

// The silent abort: ends the current operation without reaching the error
// dialog (Delphi's EAbort / SysUtils.Abort). Its text reaches the clerk only
// where a caller wraps whatever stopped it into a message of its own ("Erro
// ao importar nota …"), so it speaks the clerk's language.
class AbortException : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

[[noreturn]] inline void Abort()
{
    throw AbortException();
}

} // namespace rtl
