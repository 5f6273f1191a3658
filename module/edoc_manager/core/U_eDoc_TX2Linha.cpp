#include "module/edoc_manager/core/U_eDoc_TX2Linha.h"

#include "platform/rtl/JoinLines.h"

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
    QString texto = valor;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : texto)
        if (quebraLinha(c))
            c = u'\n';
    return rtl::joinLines(texto);
}

QString LinhaTX2(const QString& campo, const QString& valor)
{
    return campo + u'=' + ValorTX2(valor);
}
