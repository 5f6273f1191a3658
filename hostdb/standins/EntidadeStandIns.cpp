#include "hostdb/standins/EntidadeStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

void registerEntidadeStandIns()
{
    using db::routines::Mode;
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE"),
         {Mode::In},
         true,
         [](sqlite3* handle, std::vector<rtl::Variant>& args) -> rtl::Variant {
             if (args.empty() || args[0].isNull())
                 return rtl::Null;
             return scalar(handle, "SELECT TELEFONE FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = :1",
                           {args[0]});
         }});
}

} // namespace hostdb
