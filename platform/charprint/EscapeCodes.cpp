#include "platform/charprint/EscapeCodes.h"

#include "platform/charprint/Error.h"

#include <QStringList>

namespace charprint {

QByteArray parseCodes(const QString& decimals)
{
    QByteArray bytes;
    for (const QString& part : decimals.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            throw Error(QStringLiteral("Código de controle inválido: %1").arg(decimals));
        bytes.append(char(value));
    }
    return bytes;
}

EscapeCodes EscapeCodes::epson()
{
    EscapeCodes c;
    c.initialise = parseCodes(QStringLiteral("27 64"));
    c.reset = parseCodes(QStringLiteral("27 80 18 20 27 53 27 70 27 45 48"));
    c.pageLength = parseCodes(QStringLiteral("27 67"));
    c.bold = parseCodes(QStringLiteral("27 69"));
    c.boldOff = parseCodes(QStringLiteral("27 70"));
    c.expanded = parseCodes(QStringLiteral("27 14"));
    c.expandedOff = parseCodes(QStringLiteral("20"));
    c.cpi10 = parseCodes(QStringLiteral("18 27 80"));
    c.cpi12 = parseCodes(QStringLiteral("18 27 77"));
    c.cpi17 = parseCodes(QStringLiteral("27 80 27 15"));
    c.cpi20 = parseCodes(QStringLiteral("27 77 27 15"));
    c.eighthLineFeed = parseCodes(QStringLiteral("27 48"));
    c.sixthLineFeed = parseCodes(QStringLiteral("27 50"));
    c.formFeed = parseCodes(QStringLiteral("12"));
    return c;
}

} // namespace charprint
