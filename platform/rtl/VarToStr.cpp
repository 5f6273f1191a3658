#include "platform/rtl/VarToStr.h"

#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

namespace rtl {

QString VarToStr(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Float:
        return FloatToStr(value.floatValue());
    case Variant::Type::DateTime:
        return DateTimeToStr(value.dateTimeValue());
    default:
        return value.toString();
    }
}

} // namespace rtl
