#include "platform/db/dialect/Catalogue.h"

#include "platform/db/DbError.h"

#include <QString>

#include <sqlite3.h>

namespace db::dialect {

void createCatalogueViews(sqlite3* handle)
{
    // The mapped names join schema and table with "__"; the schemas
    // themselves hold single underscores only.
    static const char* const allTabColumns =
        "CREATE TEMP VIEW IF NOT EXISTS ALL_TAB_COLUMNS AS "
        "SELECT substr(m.name, 1, instr(m.name, '__') - 1) AS OWNER, "
        "       substr(m.name, instr(m.name, '__') + 2) AS TABLE_NAME, "
        "       upper(c.name) AS COLUMN_NAME "
        "  FROM main.sqlite_master m, pragma_table_info(m.name, 'main') c "
        " WHERE m.type IN ('table', 'view') AND m.name LIKE 'KORDA%' AND instr(m.name, '__') > 1";
    char* message = nullptr;
    if (sqlite3_exec(handle, allTabColumns, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
        sqlite3_free(message);
        throw DbError(0, QStringLiteral("ORA-00604: error occurred at recursive SQL level 1"), text);
    }
}

} // namespace db::dialect
