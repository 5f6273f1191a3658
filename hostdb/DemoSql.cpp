#include "hostdb/DemoSql.h"

#include "platform/db/Params.h"

namespace hostdb {

void run(db::Database& database, const char* sql)
{
    database.Execute(QString::fromUtf8(sql));
}

void run(db::Database& database, const char* sql, std::initializer_list<rtl::Variant> values)
{
    db::Params params;
    const QString text = QString::fromUtf8(sql);
    params.ParseSQL(text);
    int i = 0;
    for (const rtl::Variant& v : values)
        params[i++].SetValue(v);
    database.Execute(text, params);
}

} // namespace hostdb
