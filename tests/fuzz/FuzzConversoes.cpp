// The conversions of typed and read text: numbers with the decimal comma,
// integers, dates and times, and the roundings applied to what they give.

#include "platform/rtl/Conversions.h"
#include "platform/rtl/ConvertError.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/Rounding.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    double number = 0;
    if (rtl::TryStrToFloat(text, number)) {
        (void)rtl::RoundHalfAwayFromZero(number, 2);
        (void)rtl::RoundByFormat(number, 2);
        (void)rtl::RoundTiesToEven(number, 2);
        try {
            (void)rtl::Round(number * 100);
        } catch (const rtl::EConvertError&) {
        }
    }
    int integer = 0;
    (void)rtl::TryStrToInt(text, integer);
    std::int64_t big = 0;
    (void)rtl::TryStrToInt64(text, big);
    rtl::TDateTime moment = 0;
    (void)rtl::TryStrToDate(text, moment);
    (void)rtl::TryStrToTime(text, moment);
    (void)rtl::TryStrToDateTime(text, moment);
    return 0;
}
