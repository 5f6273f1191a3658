#include "hostdb/standins/StandInSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <sqlite3.h>

namespace hostdb {

using rtl::Variant;

void bindValue(sqlite3_stmt* stmt, int index, const Variant& value)
{
    if (value.isNull())
        sqlite3_bind_null(stmt, index);
    else if (value.isNumeric())
        sqlite3_bind_double(stmt, index, value.toFloat());
    else {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

void bindPositional(sqlite3_stmt* stmt, const std::vector<Variant>& values)
{
    // SQLite numbers ":2" by where it first stands, not by its digits: a
    // statement naming ":2" before ":1" would take the values swapped.
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int index = 1; index <= count; ++index) {
        std::size_t position = std::size_t(index) - 1;
        if (const char* name = sqlite3_bind_parameter_name(stmt, index); name && name[0] == ':') {
            bool digits = false;
            const int number = QByteArray(name + 1).toInt(&digits);
            if (digits && number > 0)
                position = std::size_t(number) - 1;
        }
        if (position < values.size())
            bindValue(stmt, index, values[position]);
    }
}

Variant scalar(sqlite3* handle, const QString& oracleSql, const std::vector<Variant>& values)
{
    const QByteArray sql = db::dialect::translate(oracleSql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(handle)));
    bindPositional(stmt, values);
    Variant result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            result = Variant(std::int64_t(sqlite3_column_int64(stmt, 0)));
            break;
        case SQLITE_FLOAT:
            result = Variant(sqlite3_column_double(stmt, 0));
            break;
        default:
            result = Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        }
    } else if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        throw db::DbError(20000, message);
    }
    sqlite3_finalize(stmt);
    return result;
}

} // namespace hostdb
