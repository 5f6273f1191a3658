#include "platform/db/Dialect.h"

#include <QRegularExpression>

// Interim translation: only the schema-qualified names, until the full
// Oracle dialect translator lands.
namespace db::dialect {

QString translate(const QString& oracleSql)
{
    static const QRegularExpression qualified(QStringLiteral(R"(\b(KORDA[A-Za-z_]*)\.([A-Za-z_][A-Za-z0-9_$#]*))"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString out = oracleSql;
    out.replace(qualified, QStringLiteral("\\1__\\2"));
    return out;
}

void install(sqlite3*) {}

} // namespace db::dialect
