#include "platform/db/Dialect.h"

// Interim pass-through until the Oracle dialect translator lands.
namespace db::dialect {

QString translate(const QString& oracleSql)
{
    return oracleSql;
}

void install(sqlite3*) {}

} // namespace db::dialect
