#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

namespace rtl {

// Delphi's VarToStr: the value's text as the run-time library writes it under
// the Brazilian settings. Null gives "", a float FloatToStr ("12,5"), a date
// DateTimeToStr ("10/05/2024", "10/05/2024 14:30:00"), a boolean "True" or
// "False". Variant::toString keeps its own, locale-free text.
QString VarToStr(const Variant& value);

} // namespace rtl
