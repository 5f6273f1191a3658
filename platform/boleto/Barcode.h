#pragma once

#include <QString>

namespace boleto {

struct Title;

struct Barcode {
    QString digits;       // the 44 digits the bars carry
    QString typeableLine; // the 47 digits of the typeable line
};

// The barcode of the bank that issues the title (the correspondent bank when
// the account has one): bank, currency 9, check digit, due factor, value in
// cents and the bank's free field. A BoletoError when the bank has no layout
// or a number does not fit its field.
Barcode makeBarcode(const Title& title);

// The bank that issues the title: the account's correspondent bank when set.
QString issuingBank(const Title& title);

// The due factor: days since 07/10/1997, restarting at 1000 after 9999
// (22/02/2025 is 1000 again); "0000" without a due date.
QString dueFactor(double dueDate);

// The value in cents, 10 digits.
QString valueField(double value);

// The typeable line of a barcode's 44 digits.
QString typeableLine(const QString& barcode);
// "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString formatTypeableLine(const QString& line);

// The bank code with its check digit, "237-2".
QString bankCodeWithDigit(const QString& bankCode);

} // namespace boleto
