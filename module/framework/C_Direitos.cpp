/*
 * Asks the server for three permission flags in a single row and returns them as booleans.
 */
#include "module/framework/C_Direitos.h"

#include "platform/db/Query.h"

TDireitosUsuario LeDireitosUsuario(db::Database& database)
{
    db::Query query(&database);
    query.SQL.Add(QStringLiteral("SELECT NVL(KORDA.PKG_KORDA.get_NO_INSERT, 0) NO_INSERT,"));
    query.SQL.Add(QStringLiteral("       NVL(KORDA.PKG_KORDA.get_NO_UPDATE, 0) NO_UPDATE,"));
    query.SQL.Add(QStringLiteral("       NVL(KORDA.PKG_KORDA.get_NO_DELETE, 0) NO_DELETE"));
    query.SQL.Add(QStringLiteral("  FROM DUAL"));
    query.Open();
    const auto forbids = [&](const char* column) {
        return query.FieldByName(QString::fromUtf8(column)).AsFloat() == 1;
    };
    // The struct is filled by position, so this order must match the members of TDireitosUsuario:
    // insert, update, delete.
    return {forbids("NO_INSERT"), forbids("NO_UPDATE"), forbids("NO_DELETE")};
}
