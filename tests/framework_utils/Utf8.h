#pragma once

#include <QString>

// A text written in the source as UTF-8.
inline QString u8(const char* s)
{
    return QString::fromUtf8(s);
}
