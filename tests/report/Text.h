#pragma once

#include <QString>

// A text written in the source as UTF-8.
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}
