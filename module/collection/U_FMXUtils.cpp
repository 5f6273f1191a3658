#include "module/collection/U_FMXUtils.h"

#include "platform/rtl/ConvertError.h"

using namespace Qt::StringLiterals;

namespace u_fmxutils {

int HexDigitos(const QString& digitos)
{
    bool ok = false;
    const int valor = digitos.toInt(&ok, 16);
    if (!ok || digitos.size() != 4)
        throw rtl::EConvertError(u"'"_s + digitos + u"' não é um valor hexadecimal válido"_s);
    return valor;
}

} // namespace u_fmxutils

QString TFMXUtils::ReplaceHexToString(const QString& Texto)
{
    // Most texts carry no escape: they go back untouched, without a copy.
    if (!Texto.contains(u"\\u"))
        return Texto;
    QString r;
    r.reserve(Texto.size());
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        if (Texto[i] != u'\\' || i + 1 >= Texto.size()) {
            r += Texto[i];
            continue;
        }
        // Any other escape (\\, \n, \") is copied whole, so the "u" after an
        // escaped backslash starts none.
        if (Texto[i + 1] != u'u') {
            r += Texto[i];
            r += Texto[i + 1];
            ++i;
            continue;
        }
        const char16_t unidade = char16_t(u_fmxutils::HexDigitos(Texto.mid(i + 2, 4)));
        // What JSON must keep escaped stays an escape, so the text still parses.
        if (unidade < 0x20 || unidade == u'"' || unidade == u'\\')
            r += Texto.mid(i, 6);
        else
            r += QChar(unidade);
        i += 5;
    }
    return r;
}

QString TFMXUtils::HexToString(const QString& Texto)
{
    QString r;
    for (qsizetype i = 0; i + 1 < Texto.size(); i += 2) {
        bool ok = false;
        const int codigo = Texto.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            throw rtl::EConvertError(u"'"_s + Texto.mid(i, 2) + u"' não é um valor hexadecimal válido"_s);
        r += QChar(char16_t(codigo));
    }
    return r.mid(1, 100);
}

QString TFMXUtils::RemoveAcento(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (const QChar c : Texto.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 0x80)
            r += c;
        else if (c.category() != QChar::Mark_NonSpacing)
            r += u'?';
    }
    return r;
}

QString TFMXUtils::StringToHex(const QString& Texto)
{
    QString r;
    for (const QChar c : Texto)
        r += QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    return r;
}

QString TFMXUtils::ReplaceCommaText(const QString& Texto)
{
    return QString(Texto).remove(u'"');
}
