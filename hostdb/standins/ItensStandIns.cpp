#include "hostdb/standins/ItensStandIns.h"

#include "platform/db/Routines.h"

#include <cmath>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

double round2(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

void registerItensStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         if (a[5].toFloat() == 1)
                             return Variant(a[6].toFloat());
                         const double valor = a[1].toFloat();
                         const double interna = a[4].toFloat();
                         if (a[0].toString() == u"D" && interna < 100)
                             return Variant(
                                 round2((valor - valor * a[3].toFloat() / 100) / (1 - interna / 100)));
                         return Variant(valor);
                     }});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         const double base = a[2].toFloat();
                         if (a[0].toString() == u"D")
                             return Variant(
                                 round2(base * a[4].toFloat() / 100 - a[1].toFloat() * a[5].toFloat() / 100));
                         return Variant(round2(base * a[3].toFloat() / 100));
                     }});
}

} // namespace hostdb
