#include "platform/boleto/Barcode.h"

#include "platform/boleto/BoletoError.h"
#include "platform/boleto/FreeField.h"
#include "platform/boleto/Title.h"

#include "platform/rtl/CheckDigits.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

namespace boleto {

namespace barcode_rules {

// The day the due factor counts from, and the factors' cycle: 1000 to 9999.
const double kFactorBase = rtl::EncodeDate(1997, 10, 7);
constexpr long long kFirstFactor = 1000;
constexpr long long kFactorCycle = 9000;

QString lineField(const QString& digits)
{
    return digits + QString::number(rtl::collectionDigit(digits, 10));
}

} // namespace barcode_rules

QString issuingBank(const Title& title)
{
    return freeFieldInput(title).bank;
}

QString dueFactor(double dueDate)
{
    if (dueDate == 0)
        return QStringLiteral("0000");
    const long long days = static_cast<long long>(std::floor(dueDate) - barcode_rules::kFactorBase);
    if (days < barcode_rules::kFirstFactor)
        throw BoletoError(QStringLiteral("A data de vencimento do boleto é anterior a 03/07/2000."));
    const long long factor =
        (days - barcode_rules::kFirstFactor) % barcode_rules::kFactorCycle + barcode_rules::kFirstFactor;
    return QString::number(factor);
}

QString valueField(double value)
{
    // Only a value about half a cent away from a whole cent needs the
    // decimal rounding; any other rounds the same in binary.
    const double scaled = std::fabs(value) * 100;
    const bool nearHalf = std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-4;
    const double cents = std::llround((nearHalf ? rtl::RoundHalfAwayFromZero(value, 2) : value) * 100);
    if (cents < 0 || cents > 9999999999.0)
        throw BoletoError(QStringLiteral("O valor do boleto está fora da faixa do código de barras."));
    const QString d = QString::number(static_cast<long long>(cents));
    return QString(10 - d.size(), u'0') + d;
}

Barcode makeBarcode(const Title& title)
{
    const FreeFieldInput in = freeFieldInput(title);
    if (in.bank.isEmpty())
        throw BoletoError(QStringLiteral("O boleto não tem banco."));
    const QString free = freeField(in);
    const QString body = in.bank + u'9' + dueFactor(title.dueDate) + valueField(title.value) + free;
    // The general digit: modulo 11 over the other 43 digits; remainders 0,
    // 1 and 10 give 1, so the digit is never 0.
    const int r = rtl::modulo11(body, 9, true).toInt();
    const QString digit = QString::number(r <= 1 ? 1 : 11 - r);
    Barcode b;
    b.digits = body.left(4) + digit + body.mid(4);
    b.typeableLine = typeableLine(b.digits);
    return b;
}

QString typeableLine(const QString& barcode)
{
    return barcode_rules::lineField(barcode.left(4) + barcode.mid(19, 5)) +
           barcode_rules::lineField(barcode.mid(24, 10)) + barcode_rules::lineField(barcode.mid(34, 10)) +
           barcode.mid(4, 1) + barcode.mid(5, 14);
}

QString formatTypeableLine(const QString& line)
{
    if (line.size() != 47)
        return line;
    return line.left(5) + u'.' + line.mid(5, 5) + u' ' + line.mid(10, 5) + u'.' + line.mid(15, 6) + u' ' +
           line.mid(21, 5) + u'.' + line.mid(26, 6) + u' ' + line.mid(32, 1) + u' ' + line.mid(33);
}

QString bankCodeWithDigit(const QString& bankCode)
{
    return bankCode + u'-' + rtl::modulo11(bankCode, 9, false);
}

} // namespace boleto
