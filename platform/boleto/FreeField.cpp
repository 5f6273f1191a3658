#include "platform/boleto/FreeField.h"

#include "platform/boleto/BoletoError.h"
#include "platform/boleto/Title.h"

#include "platform/rtl/CheckDigits.h"

#include <algorithm>
#include <array>

namespace boleto {

namespace free_field {

QString onlyDigits(const QString& text)
{
    // Most fields already are digits: they are shared, not copied.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

// The digits of a value in a field of `width`: zero-padded on the left,
// leading zeros dropped when longer; a value that still does not fit is an
// error, never cut, for a cut number would pay another title.
QString fit(const QString& value, int width, const char* what)
{
    const QString d = onlyDigits(value);
    qsizetype start = 0;
    while (d.size() - start > width && d.at(start) == u'0')
        ++start;
    const qsizetype length = d.size() - start;
    if (length > width)
        throw BoletoError(QStringLiteral("O campo %1 do boleto (%2) tem mais de %3 dígitos.")
                              .arg(QString::fromUtf8(what), value)
                              .arg(width));
    if (length == width)
        return start == 0 ? d : d.mid(start);
    QString out(width, u'0');
    std::copy(d.cbegin() + start, d.cend(), out.begin() + (width - length));
    return out;
}

QString bank3(const QString& code)
{
    const QString d = onlyDigits(code);
    return d.isEmpty() ? QString() : fit(d, 3, "banco");
}

// Modulo 11 with weights 2 to 7 over portfolio and number: 0 and "P" for
// remainders 0 and 1.
QString portfolioNumberDigit(const QString& text)
{
    const int r = rtl::modulo11(text, 7, true).toInt();
    if (r == 0)
        return QStringLiteral("0");
    if (r == 1)
        return QStringLiteral("P");
    return QString::number(11 - r);
}

// The cooperative banks' number digit: weights 3, 1, 9, 7 from the left over
// agency, code (10) and number (7); 0 for remainders 0 and 1.
QString cooperativeDigit(const QString& text)
{
    static constexpr std::array<int, 4> weights{3, 1, 9, 7};
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        sum += (text.at(i).unicode() - u'0') * weights[std::size_t(i % 4)];
    const int r = sum % 11;
    return r <= 1 ? QStringLiteral("0") : QString::number(11 - r);
}

QString withDigit(const QString& value, const QString& digit)
{
    return digit.isEmpty() ? value : value + u'-' + digit;
}

// The 17-digit number of the registered/unregistered collection of 104: two
// kind digits (registered or not, issued by the beneficiary) and 15 digits.
QString number104(const FreeFieldInput& in)
{
    const QString d = onlyDigits(in.number);
    if (d.size() <= 15)
        return (in.registered ? u'1' : u'2') + QStringLiteral("4") + fit(d, 15, "nosso número");
    return fit(d, 17, "nosso número");
}

QString code104(const FreeFieldInput& in)
{
    if (in.sevenDigitCode)
        return fit(in.code, 7, "código do beneficiário");
    const QString code = fit(in.code, 6, "código do beneficiário");
    const QString digit = onlyDigits(in.codeDigit);
    return code + (digit.isEmpty() ? rtl::modulo11(code, 9, false) : fit(digit, 1, "dígito do beneficiário"));
}

// One row of the table: the free field, the number's check digit (empty
// when the layout has none) and its notation on the boleto.
struct Layout {
    const char16_t* bank;
    QString (*field)(const FreeFieldInput&);
    QString (*digit)(const FreeFieldInput&);
    QString (*notation)(const FreeFieldInput&, const QString& number); // number with its digit
};

QString noDigit(const FreeFieldInput&)
{
    return {};
}
QString plain(const FreeFieldInput&, const QString& number)
{
    return number;
}

// 001: a 17-digit number (7-digit agreement first) goes whole after six
// zeros; an 11-digit one (6-digit agreement first) with agency and account.
QString field001(const FreeFieldInput& in)
{
    const QString d = onlyDigits(in.number);
    if (d.size() > 11)
        return QStringLiteral("000000") + fit(d, 17, "nosso número") + fit(in.portfolio, 2, "carteira");
    return fit(d, 11, "nosso número") + fit(in.agency, 4, "agência") + fit(in.account, 8, "conta") +
           fit(in.portfolio, 2, "carteira");
}

// 033: "9", code (7), number (12) and its digit, IOF "0", portfolio (3).
QString digit033(const FreeFieldInput& in)
{
    return rtl::modulo11(fit(in.number, 12, "nosso número"), 9, false);
}
QString field033(const FreeFieldInput& in)
{
    return u'9' + fit(in.code, 7, "código do beneficiário") + fit(in.number, 12, "nosso número") +
           digit033(in) + u'0' + fit(in.portfolio, 3, "carteira");
}

// 104: code (6 and its digit, or 7), the number's three stretches each
// after a kind digit, and the field's own digit.
QString field104(const FreeFieldInput& in)
{
    const QString n = number104(in);
    QString s = code104(in) + n.mid(2, 3) + n.at(0) + n.mid(5, 3) + n.at(1) + n.mid(8, 9);
    return s + rtl::modulo11(s, 9, false);
}
QString digit104(const FreeFieldInput& in)
{
    return rtl::modulo11(number104(in), 9, false);
}
QString notation104(const FreeFieldInput& in, const QString&)
{
    return withDigit(number104(in), digit104(in));
}

// 237 and the banks that print on its layout: agency (4), portfolio (2),
// number (11), account (7), "0".
QString field237(const FreeFieldInput& in)
{
    return fit(in.agency, 4, "agência") + fit(in.portfolio, 2, "carteira") +
           fit(in.number, 11, "nosso número") + fit(in.account, 7, "conta") + u'0';
}
QString digit237(const FreeFieldInput& in)
{
    return portfolioNumberDigit(fit(in.portfolio, 2, "carteira") + fit(in.number, 11, "nosso número"));
}
QString notation237(const FreeFieldInput& in, const QString& number)
{
    return fit(in.portfolio, 2, "carteira") + u'/' + number;
}

// 341: portfolio (3), number (8), the digit of agency, account, portfolio and
// number, agency (4), account (5), the agency/account digit, "000".
QString digit341(const FreeFieldInput& in)
{
    return QString::number(rtl::collectionDigit(fit(in.agency, 4, "agência") + fit(in.account, 5, "conta") +
                                                    fit(in.portfolio, 3, "carteira") +
                                                    fit(in.number, 8, "nosso número"),
                                                10));
}
QString field341(const FreeFieldInput& in)
{
    const QString agency = fit(in.agency, 4, "agência");
    const QString account = fit(in.account, 5, "conta");
    return fit(in.portfolio, 3, "carteira") + fit(in.number, 8, "nosso número") + digit341(in) + agency +
           account + QString::number(rtl::collectionDigit(agency + account, 10)) + QStringLiteral("000");
}
QString notation341(const FreeFieldInput& in, const QString& number)
{
    return fit(in.portfolio, 3, "carteira") + u'/' + number;
}

// 399: registered (CSB) number (10) and its digit, agency (4), account (7),
// "00", "1"; unregistered (CNR) code (7), number (13), Julian due date (4), "2".
QString digit399(const FreeFieldInput& in)
{
    return in.registered ? rtl::modulo11(fit(in.number, 10, "nosso número"), 7, false) : QString();
}
QString field399(const FreeFieldInput& in)
{
    if (!in.registered)
        return fit(in.code, 7, "código do beneficiário") + fit(in.number, 13, "nosso número") +
               fit(in.julianDate, 4, "data juliana") + u'2';
    return fit(in.number, 10, "nosso número") + digit399(in) + fit(in.agency, 4, "agência") +
           fit(in.account, 7, "conta") + QStringLiteral("001");
}

// 422 (Safra's registered collection): "7" (the bank's system), agency with
// its digit (5), account with its digit (9), number (8) and its digit, "2"
// (registered). The number's digit is modulo 11 with weights 2 to 9: 1 for
// remainder 0, 0 for remainder 1.
QString digit422(const FreeFieldInput& in)
{
    const int r = rtl::modulo11(fit(in.number, 8, "nosso número"), 9, true).toInt();
    if (r == 0)
        return QStringLiteral("1");
    return r == 1 ? QStringLiteral("0") : QString::number(11 - r);
}
QString field422(const FreeFieldInput& in)
{
    return u'7' + fit(in.agency + in.agencyDigit, 5, "agência") +
           fit(in.account + in.accountDigit, 9, "conta") + fit(in.number, 8, "nosso número") + digit422(in) +
           u'2';
}

// 453: agency (4), contract kind (2), number (7) and digit (1), number (11).
QString field453(const FreeFieldInput& in)
{
    return fit(in.agency, 4, "agência") + fit(in.contractType, 2, "tipo de contrato") +
           fit(in.contractNumber, 7, "número do contrato") + fit(in.contractDigit, 1, "dígito do contrato") +
           fit(in.number, 11, "nosso número");
}

// 224, 246, 604, 643, 707 (the banks of one collection platform): agency
// (4), portfolio (3), operation or agreement (7), number (10) and its digit,
// modulo 10 of agency, portfolio and number.
QString digitOperation(const FreeFieldInput& in)
{
    return QString::number(rtl::collectionDigit(
        fit(in.agency, 4, "agência") + fit(in.portfolio, 3, "carteira") + fit(in.number, 10, "nosso número"),
        10));
}
QString fieldOperation(const FreeFieldInput& in)
{
    return fit(in.agency, 4, "agência") + fit(in.portfolio, 3, "carteira") +
           fit(in.agreement, 7, "operação") + fit(in.number, 10, "nosso número") + digitOperation(in);
}

// 756: portfolio (1), agency (4), modality "01", code (7), number (7) and its
// digit, instalment (3).
QString digit756(const FreeFieldInput& in)
{
    return cooperativeDigit(fit(in.agency, 4, "agência") + fit(in.code, 10, "código do beneficiário") +
                            fit(in.number, 7, "nosso número"));
}
QString field756(const FreeFieldInput& in)
{
    return fit(in.portfolio, 1, "carteira") + fit(in.agency, 4, "agência") + QStringLiteral("01") +
           fit(in.code, 7, "código do beneficiário") + fit(in.number, 7, "nosso número") + digit756(in) +
           fit(in.instalment, 3, "parcela");
}

constexpr std::array<Layout, 15> kLayouts{{
    {u"001", field001, noDigit, plain},
    {u"033", field033, digit033, plain},
    {u"104", field104, digit104, notation104},
    {u"224", fieldOperation, digitOperation, plain},
    {u"237", field237, digit237, notation237},
    {u"246", fieldOperation, digitOperation, plain},
    {u"320", field237, digit237, notation237},
    {u"341", field341, digit341, notation341},
    {u"399", field399, digit399, plain},
    {u"422", field422, digit422, plain},
    {u"453", field453, noDigit, plain},
    {u"604", fieldOperation, digitOperation, plain},
    {u"643", fieldOperation, digitOperation, plain},
    {u"707", fieldOperation, digitOperation, plain},
    {u"756", field756, digit756, plain},
}};

const Layout& layoutOf(const QString& bank)
{
    for (const Layout& l : kLayouts) {
        if (bank == QStringView(l.bank))
            return l;
    }
    throw BoletoError(QStringLiteral("O banco %1 não tem leiaute de código de barras de boleto.").arg(bank));
}

struct BankName {
    const char16_t* bank;
    const char* name;
};
constexpr std::array<BankName, 15> kNames{{
    {u"001", "Banco do Brasil"},
    {u"033", "Santander"},
    {u"104", "Caixa"},
    {u"224", "Banco Fibra"},
    {u"237", "Bradesco"},
    {u"246", "Banco ABC Brasil"},
    {u"320", "China Construction Bank"},
    {u"341", "Itaú"},
    {u"399", "HSBC"},
    {u"422", "Safra"},
    {u"453", "Banco Rural"},
    {u"604", "Banco Industrial"},
    {u"643", "Banco Pine"},
    {u"707", "Daycoval"},
    {u"756", "Sicoob"},
}};

} // namespace free_field

FreeFieldInput freeFieldInput(const Title& title)
{
    const Beneficiary& b = title.beneficiary;
    const BankAccount& a = b.account;
    FreeFieldInput in;
    const bool correspondent = !free_field::onlyDigits(a.correspondentBank).isEmpty();
    in.bank = free_field::bank3(correspondent ? a.correspondentBank : a.bankCode);
    in.agency = correspondent ? a.correspondentAgency : a.agency;
    in.agencyDigit = correspondent ? a.correspondentAgencyDigit : a.agencyDigit;
    in.account = correspondent ? a.correspondentAccount : a.account;
    in.accountDigit = correspondent ? a.correspondentAccountDigit : a.accountDigit;
    in.portfolio = title.portfolio;
    in.number = title.number;
    in.agreement = b.agreementCode;
    in.code = b.code;
    in.codeDigit = b.codeDigit;
    in.contractType = a.contractType;
    in.contractNumber = a.contractNumber;
    in.contractDigit = a.contractDigit;
    in.julianDate = title.julianDate;
    in.instalment = title.instalment;
    in.sevenDigitCode = b.sevenDigitCode;
    in.registered = title.registered;
    return in;
}

bool hasLayout(const QString& bank)
{
    for (const auto& l : free_field::kLayouts) {
        if (bank == QStringView(l.bank))
            return true;
    }
    return false;
}

QString freeField(const FreeFieldInput& in)
{
    return free_field::layoutOf(in.bank).field(in);
}

QString printedNumber(const FreeFieldInput& in, bool withDigit, bool bankNotation)
{
    const free_field::Layout& l = free_field::layoutOf(in.bank);
    const QString number = free_field::onlyDigits(in.number);
    const QString n = withDigit ? free_field::withDigit(number, l.digit(in)) : number;
    return bankNotation ? l.notation(in, n) : n;
}

QString agencyAndCode(const FreeFieldInput& in)
{
    const QString agency = free_field::withDigit(in.agency, in.agencyDigit);
    const bool byCode =
        in.bank == u"033" || in.bank == u"104" || in.bank == u"756" || (in.bank == u"399" && !in.registered);
    const QString code = byCode ? free_field::withDigit(in.code, in.sevenDigitCode ? QString() : in.codeDigit)
                                : free_field::withDigit(in.account, in.accountDigit);
    return agency + QStringLiteral(" / ") + code;
}

QString bankName(const QString& bank)
{
    for (const auto& n : free_field::kNames) {
        if (bank == QStringView(n.bank))
            return QString::fromUtf8(n.name);
    }
    return {};
}

} // namespace boleto
