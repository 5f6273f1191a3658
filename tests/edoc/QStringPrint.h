#pragma once

#include <QString>

#include <ostream>

// The texts the assertions compare, readable in a failure.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
