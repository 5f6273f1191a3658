#include "module/fiscal_docs/U_eDoc_TX2Linha.h"

#include <QStringList>

#include <algorithm>

namespace {

// What ends a line of a value, or has no place in one.
bool quebraLinha(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

} // namespace

QString ValorTX2(const QString& valor)
{
    if (std::none_of(valor.cbegin(), valor.cend(), quebraLinha))
        return valor;
    // The value's lines, CR LF one break, each trimmed, a last empty one left out.
    QString texto = valor;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : texto)
        if (quebraLinha(c))
            c = u'\n';
    QStringList linhas = texto.split(u'\n');
    if (linhas.last().isEmpty())
        linhas.removeLast();
    QString resultado;
    for (const QString& linha : linhas)
        resultado += linha.trimmed() + u' ';
    while (resultado.endsWith(u' '))
        resultado.chop(1);
    return resultado;
}

QString LinhaTX2(const QString& campo, const QString& valor)
{
    return campo + u'=' + ValorTX2(valor);
}
