#include "hostdb/standins/ItensStandIns.h"

#include "platform/db/Routines.h"
#include "platform/rtl/Rounding.h"

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

double round2(double v)
{
    return rtl::RoundHalfAwayFromZero(v, 2);
}

bool baseUnica(const Variant& forma)
{
    return forma.toString() == u"U";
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
                         if (!baseUnica(a[0]) && interna < 100)
                             return Variant(
                                 round2((valor - valor * a[3].toFloat() / 100) / (1 - interna / 100)));
                         return Variant(valor);
                     }});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         const double base = a[2].toFloat();
                         const double destino = round2(base * a[4].toFloat() / 100);
                         const double sobre = baseUnica(a[0]) ? base : a[1].toFloat();
                         return Variant(round2(destino - round2(sobre * a[5].toFloat() / 100)));
                     }});
}

} // namespace hostdb
