#include "platform/rtl/AmountInWords.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace rtl {

namespace {

const char16_t* const kUnits[] = {u"",       u"um",        u"dois",      u"três",    u"quatro",
                                  u"cinco",  u"seis",      u"sete",      u"oito",    u"nove",
                                  u"dez",    u"onze",      u"doze",      u"treze",   u"quatorze",
                                  u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const char16_t* const kTens[] = {u"",          u"",         u"vinte",   u"trinta",  u"quarenta",
                                 u"cinquenta", u"sessenta", u"setenta", u"oitenta", u"noventa"};
const char16_t* const kHundreds[] = {
    u"",           u"cento",      u"duzentos",   u"trezentos",  u"quatrocentos",
    u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};

// 1 to 999.
QString belowThousand(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << QString::fromUtf16(kHundreds[n / 100]);
    const int rest = n % 100;
    if (rest >= 20) {
        parts << QString::fromUtf16(kTens[rest / 10]);
        if (rest % 10)
            parts << QString::fromUtf16(kUnits[rest % 10]);
    } else if (rest > 0) {
        parts << QString::fromUtf16(kUnits[rest]);
    }
    return parts.join(QStringLiteral(" e "));
}

struct Scale {
    const char16_t* one;
    const char16_t* many;
};
// Groups of three digits from the thousands up.
const Scale kScales[] = {
    {u"mil", u"mil"}, {u"milhão", u"milhões"}, {u"bilhão", u"bilhões"}, {u"trilhão", u"trilhões"}};

QString wholeInWords(std::int64_t n)
{
    if (n == 0)
        return QStringLiteral("zero");
    std::vector<int> groups;
    for (std::int64_t rest = n; rest > 0; rest /= 1000)
        groups.push_back(int(rest % 1000));
    QStringList parts;
    for (int i = int(groups.size()) - 1; i >= 0; --i) {
        const int g = groups[std::size_t(i)];
        if (g == 0)
            continue;
        QString words;
        if (i == 0)
            words = belowThousand(g);
        else if (i == 1)
            words = g == 1 ? QStringLiteral("mil") : belowThousand(g) + QStringLiteral(" mil");
        else
            words = belowThousand(g) + u' ' +
                    QString::fromUtf16(g == 1 ? kScales[i - 1].one : kScales[i - 1].many);
        parts << words;
    }
    // The last group joins with "e" when it is below a hundred or whole
    // hundreds ("mil e quinhentos", "mil duzentos e trinta").
    QString text = parts.constFirst();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1 && groups[0] != 0;
        const bool joinE = last && (groups[0] < 100 || groups[0] % 100 == 0);
        text += (joinE ? QStringLiteral(" e ") : QStringLiteral(" ")) + parts[i];
    }
    return text;
}

} // namespace

QString amountInWords(double amount)
{
    const std::int64_t cents = std::llround(std::fabs(amount) * 100.0);
    const std::int64_t whole = cents / 100;
    const int fraction = int(cents % 100);
    QString text;
    if (whole > 0 || fraction == 0) {
        text = wholeInWords(whole);
        // "um milhão de reais": a whole number of millions takes "de".
        if (whole >= 1000000 && whole % 1000000 == 0)
            text += QStringLiteral(" de");
        text += whole <= 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    if (fraction > 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" e ");
        text += belowThousand(fraction) +
                (fraction == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    return text;
}

} // namespace rtl
