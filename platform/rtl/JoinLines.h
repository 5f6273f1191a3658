#pragma once

#include <QString>

namespace rtl {

// The text's lines (ended by CR LF, CR or LF; a last empty one left out),
// each trimmed, joined by one blank, trailing blanks cut: one line of text.
QString joinLines(const QString& text);

} // namespace rtl
