/*
 * Folds text of several lines into one, unifying the line breaks before splitting, trimming and
 * joining.
 */
#include "platform/rtl/JoinLines.h"

#include <QStringList>

namespace rtl {

QString joinLines(const QString& text)
{
    QString t = text;
    // Pairs go first, or each CR LF would become two breaks and leave an extra blank.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString result;
    for (const QString& line : lines)
        result += line.trimmed() + u' ';
    while (result.endsWith(u' '))
        result.chop(1);
    return result;
}

} // namespace rtl
