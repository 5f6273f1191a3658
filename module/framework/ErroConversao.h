#pragma once

#include "platform/rtl/ConvertError.h"

#include <QString>

// The conversion error StrToInt raises for a text that is not an integer,
// worded as the run-time library words it. The check-digit routines, the
// access-key check and the cipher raise it where they read digits.
inline rtl::EConvertError ErroInteiroInvalido(const QString& valor)
{
    return rtl::EConvertError(u"'" + valor + u"' não é um valor inteiro válido");
}
