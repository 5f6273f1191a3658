#include "module/printing/U_Extenso.h"

#include "platform/rtl/AmountInWords.h"

QString TExtenso::Texto() const
{
    return rtl::amountInWords(Valor);
}
