#pragma once

#include <QString>

namespace rtl {

// An amount written out in Brazilian Portuguese with the currency words, in
// lower case: 1234.56 -> "mil duzentos e trinta e quatro reais e cinquenta e
// seis centavos", 1 -> "um real", 0.01 -> "um centavo", 2000000 -> "dois
// milhões de reais". The amount is taken at whole cents (ties away from
// zero) and by its absolute value; zero gives "zero real". Up to
// 999 trillion.
QString amountInWords(double amount);

} // namespace rtl
