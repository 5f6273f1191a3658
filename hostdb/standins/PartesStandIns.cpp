#include "hostdb/standins/PartesStandIns.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

// Child accounts of one account (the account bound as a number, as the module passes it).
int childAccounts(sqlite3* handle, const Variant& account)
{
    if (account.isNull())
        return 0;
    const QByteArray sql =
        db::dialect::translate(
            QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.CONTA_CONTABIL WHERE CONTA_PAI = ?"))
            .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    sqlite3_bind_double(stmt, 1, account.toFloat());
    int count = 0;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    return count;
}

} // namespace

void registerPartesStandIns()
{
    db::routines::registerRoutine({QStringLiteral("KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"),
                                   {Mode::In},
                                   true,
                                   [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                                       return Variant(childAccounts(handle, args[0]) > 0 ? 1 : 0);
                                   }});
}

} // namespace hostdb
