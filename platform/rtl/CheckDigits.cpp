#include "platform/rtl/CheckDigits.h"

#include "platform/rtl/ConvertError.h"

namespace rtl {

namespace check_digits {

// The digit at 0-based index i; anything else is a conversion error, as
// StrToInt of that character would be.
int digitAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c < u'0' || c > u'9')
        throw EConvertError(u"'" + QString(c) + u"' não é um valor inteiro válido");
    return c.unicode() - u'0';
}

// Modulo-10 check digit of text[begin, end) (0-based): weights 2, 1, ...
// from the right, two-digit products summed digit by digit.
int modulo10(const QString& text, qsizetype begin, qsizetype end)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = end - 1; i >= begin; --i) {
        const int product = digitAt(text, i) * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

} // namespace check_digits

QString modulo11(const QString& text, int maxWeight, bool remainder)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        sum += check_digits::digitAt(text, i) * weight;
        weight = weight >= maxWeight ? 2 : weight + 1;
    }
    const int r = sum % 11;
    if (remainder)
        return QString::number(r);
    return r > 1 ? QString::number(11 - r) : QStringLiteral("0");
}

bool isValidBoletoBarcode(const QString& text)
{
    if (text.size() < 5 || text.size() > 44)
        return false;
    // Weights from the last position leftwards; position 5 (index 4) holds
    // the check digit and takes no weight.
    int sum = 0;
    int weight = 2;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (i == 4)
            continue;
        sum += check_digits::digitAt(text, i) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    const int expected = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return check_digits::digitAt(text, 4) == expected;
}

bool isValidTypeableLine(const QString& text)
{
    if (text.size() < 32 || text.size() > 47)
        return false;
    // Fields 1-9, 11-20 and 22-31 with their digits at 10, 21 and 32; all
    // three are read, so a non-digit anywhere in them raises.
    const bool field1 = check_digits::modulo10(text, 0, 9) == check_digits::digitAt(text, 9);
    const bool field2 = check_digits::modulo10(text, 10, 20) == check_digits::digitAt(text, 20);
    const bool field3 = check_digits::modulo10(text, 21, 31) == check_digits::digitAt(text, 31);
    return field1 && field2 && field3;
}

int collectionDigit(const QString& text, int modulus)
{
    if (modulus != 10 && modulus != 11)
        return 0;
    int sum = 0;
    int weight = 2;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            continue;
        const int product = (c.unicode() - u'0') * weight;
        if (modulus == 10) {
            sum += product / 10 + product % 10;
            weight = weight == 2 ? 1 : 2;
        } else {
            sum += product;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    if (sum < 1)
        return 0;
    const int r = sum % modulus;
    if (r == 0)
        return 0;
    if (modulus == 10)
        return 10 - r;
    return r == 1 ? 0 : 11 - r;
}

} // namespace rtl
