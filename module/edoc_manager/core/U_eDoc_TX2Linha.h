#pragma once

#include <QString>

// The value of a TX2 line, which holds it whole on that one line: every line
// break in it (CR, LF, CR LF, VT, FF, NEL, U+2028, U+2029) and every other
// control character (C0, DEL, C1: none is a character of the documents) ends
// one of its lines, and the lines are joined as JuntaLinhas joins them (each
// trimmed, one blank between). A value without any comes back as it is.
QString ValorTX2(const QString& valor);

// The TX2 line "<campo>=<valor>" with the value as ValorTX2 gives it: every
// line of a TX2 text that carries a value is written through it, so no value
// ends its line or starts another ("EmailCCo=...", "INCLUIRPARTE=...").
QString LinhaTX2(const QString& campo, const QString& valor);
