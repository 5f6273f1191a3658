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
            {"Arial", "DejaVu Sans"},         {"Helvetica", "DejaVu Sans"},
            {"Tahoma", "DejaVu Sans"},        {"Verdana", "DejaVu Sans"},
            {"MS Sans Serif", "DejaVu Sans"}, {"Times New Roman", "DejaVu Serif"},
            {"Times", "DejaVu Serif"},        {"Courier New", "DejaVu Sans Mono"},
            {"Courier", "DejaVu Sans Mono"},
        };
        for (const Stand& s : stands)
            QFont::insertSubstitution(QString::fromLatin1(s.family), QString::fromLatin1(s.installed));
    });
}

} // namespace report
