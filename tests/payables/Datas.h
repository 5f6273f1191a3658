#pragma once

#include "platform/rtl/DateTime.h"

// A calendar day as the date fields hold it.
inline double Dia(int ano, int mes, int dia)
{
    return rtl::EncodeDate(ano, mes, dia);
}
