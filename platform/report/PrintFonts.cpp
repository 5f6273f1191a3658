#include "platform/report/PrintFonts.h"

#include <QFont>

#include <mutex>

namespace report {

void usePrintFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct Stand {
            const char* family;
            const char* installed;
        };
        static constexpr Stand stands[] = {
            {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
            {"Tahoma", "Liberation Sans"},        {"Verdana", "Liberation Sans"},
            {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
            {"Times", "Liberation Serif"},        {"Courier New", "Liberation Mono"},
            {"Courier", "Liberation Mono"},
        };
        for (const Stand& s : stands)
            QFont::insertSubstitution(QString::fromLatin1(s.family), QString::fromLatin1(s.installed));
    });
}

} // namespace report
