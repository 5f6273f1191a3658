#pragma once

#include <QString>

// Check digits of boleto barcodes and typeable lines, collection barcodes
//. Where a digit is read, a non-digit raises
// rtl::EConvertError worded as an invalid integer: callers pass digits only.

namespace rtl {

// Weights 2, 3, ... up to maxWeight from the right, restarting at 2. With
// remainder, the sum modulo 11; else 11 minus it, "0" for remainders 0 and 1.
QString modulo11(const QString& text, int maxWeight, bool remainder);
// The 44-digit boleto barcode; its check digit is position 5.
bool isValidBoletoBarcode(const QString& text);
// The 47-digit typeable line; the three field check digits (modulo 10).
bool isValidTypeableLine(const QString& text);
// One block of a collection barcode; modulus 10 or 11, non-digits skipped.
int collectionDigit(const QString& text, int modulus);

} // namespace rtl
