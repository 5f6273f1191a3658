#include "hostdb/standins/SatStandIns.h"

#include "platform/db/Routines.h"

#include <cmath>

namespace hostdb {

void registerSatStandIns()
{
    using db::routines::Mode;
    db::routines::registerRoutine({QStringLiteral("KORDA_PDV.FORMAT_VALOR_NFCE"),
                                   {Mode::In, Mode::In},
                                   true,
                                   [](sqlite3*, std::vector<rtl::Variant>& args) -> rtl::Variant {
                                       if (args[0].isNull())
                                           return rtl::Null;
                                       const int casas = args[1].isNull() ? 2 : int(args[1].toInt());
                                       return rtl::Variant(QString::number(args[0].toFloat(), 'f', casas));
                                   }});
}

} // namespace hostdb
