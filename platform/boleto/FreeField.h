#pragma once

#include <QString>

namespace boleto {

struct Title;

// What the free fields of the banks are made of, taken from the title and
// the account that issues it (the correspondent's agency and account when
// the account has a correspondent bank).
struct FreeFieldInput {
    QString bank; // three digits
    QString agency, agencyDigit, account, accountDigit;
    QString portfolio, number, agreement, code, codeDigit;
    QString contractType, contractNumber, contractDigit;
    QString julianDate, instalment;
    bool sevenDigitCode = false;
    bool registered = true;
};

FreeFieldInput freeFieldInput(const Title& title);

// Whether the bank (three digits) has a barcode layout.
bool hasLayout(const QString& bank);

// The 25 digits of positions 20 to 44 of the bank's barcode; a BoletoError
// for a bank without layout or a number that does not fit its field.
QString freeField(const FreeFieldInput& in);

// The boleto number as the boleto prints it: with its check digit where the
// bank's layout has one and withDigit is set, in the bank's own notation
// (portfolio first) when bankNotation is set.
QString printedNumber(const FreeFieldInput& in, bool withDigit, bool bankNotation);

// The agency and beneficiary box: "agency-digit / code-digit" as the bank prints it.
QString agencyAndCode(const FreeFieldInput& in);

// The bank's name for the boleto header; empty when not in the table.
QString bankName(const QString& bank);

} // namespace boleto
