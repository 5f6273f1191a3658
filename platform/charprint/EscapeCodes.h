#pragma once

#include <QByteArray>
#include <QString>

namespace charprint {

// The control sequences of the printer model, as the set-up lists them: the
// decimal byte values separated by blanks ("27 69").
struct EscapeCodes {
    QByteArray initialise;
    QByteArray reset;
    // The page length in lines: this prefix, then the form's number of lines.
    QByteArray pageLength;
    QByteArray bold;
    QByteArray boldOff;
    QByteArray expanded;
    QByteArray expandedOff;
    QByteArray cpi10;
    QByteArray cpi12;
    QByteArray cpi17;
    QByteArray cpi20;
    QByteArray eighthLineFeed;
    QByteArray sixthLineFeed;
    QByteArray formFeed;

    // An Epson-compatible dot-matrix printer.
    static EscapeCodes epson();
};

// "27 67 66" -> the bytes 27, 67, 66; charprint::Error on a value that is no
// byte.
QByteArray parseCodes(const QString& decimals);

} // namespace charprint
