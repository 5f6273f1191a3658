#pragma once

#include <QString>

// Text helpers of the boleto service's JSON.
class TFMXUtils {
public:
    // Every "\u" escape of the text as the character it stands for; the four
    // hexadecimal digits are one UTF-16 unit, so a pair of surrogate escapes
    // makes one character. The text stays valid JSON: an escaped backslash
    // starts no escape, and the escape of a quote, a backslash or a control
    // character is kept. Invalid digits raise a conversion error.
    static QString ReplaceHexToString(const QString& Texto);
    // Every two hexadecimal digits as the character of that code, without the
    // first character, at most 100 characters.
    static QString HexToString(const QString& Texto);
    // The text in 7-bit ASCII: accented letters without their accents, any
    // other character outside ASCII as "?".
    static QString RemoveAcento(const QString& Texto);
    // Every character as its code in at least two upper-case hexadecimal digits.
    static QString StringToHex(const QString& Texto);
    // The text without its double quotes.
    static QString ReplaceCommaText(const QString& Texto);
};
