#include "hostdb/TypeCheck.h"

#include "platform/db/Database.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace hostdb {

namespace {

struct DeclaredType {
    enum Kind { Text, Number, Date, Other } kind = Other;
    int length = 0;    // text: maximum characters; 0 = none declared
    int precision = 0; // number: 0 = none declared
    int scale = 0;
};

DeclaredType typeCheckParse(const QString& declared)
{
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\s*([A-Z_0-9]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:(?:BYTE|CHAR)\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    DeclaredType t;
    const QRegularExpressionMatch m = pattern.match(declared);
    if (!m.hasMatch())
        return t;
    const QString name = m.captured(1).toUpper();
    if (name == u"VARCHAR2" || name == u"VARCHAR" || name == u"NVARCHAR2" || name == u"CHAR" ||
        name == u"NCHAR") {
        t.kind = DeclaredType::Text;
        t.length = m.captured(2).isEmpty() ? (name.endsWith(u"CHAR") ? 1 : 0) : m.captured(2).toInt();
    } else if (name == u"NUMBER" || name == u"NUMERIC" || name == u"DECIMAL") {
        t.kind = DeclaredType::Number;
        t.precision = m.captured(2).toInt();
        t.scale = m.captured(3).toInt();
    } else if (name == u"INTEGER" || name == u"INT" || name == u"SMALLINT") {
        t.kind = DeclaredType::Number;
        t.precision = 38;
    } else if (name == u"FLOAT" || name == u"REAL" || name == u"DOUBLE") {
        t.kind = DeclaredType::Number;
    } else if (name == u"DATE" || name == u"TIMESTAMP") {
        t.kind = DeclaredType::Date;
    }
    return t;
}

// The number a text converts to as Oracle's implicit conversion reads it.
std::optional<double> typeCheckNumber(const QString& text)
{
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!numeric.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

QString typeCheckProblem(const DeclaredType& t, sqlite3_stmt* st, int column)
{
    const int stored = sqlite3_column_type(st, column);
    if (stored == SQLITE_NULL || stored == SQLITE_BLOB)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
    if (stored == SQLITE_TEXT && text.isEmpty())
        return {}; // Oracle stores the empty string as null
    switch (t.kind) {
    case DeclaredType::Text:
        if (t.length > 0 && text.size() > t.length)
            return QStringLiteral("longer than %1").arg(t.length);
        return {};
    case DeclaredType::Number: {
        double value = 0;
        if (stored == SQLITE_TEXT) {
            const std::optional<double> n = typeCheckNumber(text);
            if (!n)
                return QStringLiteral("not a number");
            value = *n;
        } else {
            value = sqlite3_column_double(st, column);
        }
        if (t.precision > 0) {
            const int digits = t.precision - t.scale;
            const double limit = std::pow(10.0, digits);
            // Oracle rounds to the scale first, then checks the integer digits.
            const double rounded =
                std::round(std::fabs(value) * std::pow(10.0, t.scale)) / std::pow(10.0, t.scale);
            if (rounded >= limit)
                return QStringLiteral("more than %1 integer digits").arg(digits);
        }
        return {};
    }
    case DeclaredType::Date:
        if (stored == SQLITE_TEXT && !typeCheckNumber(text))
            return QStringLiteral("not a date");
        return {};
    case DeclaredType::Other:
        return {};
    }
    return {};
}

QString typeCheckOracleName(const QString& table)
{
    const qsizetype at = table.indexOf(u"__");
    return at > 0 ? table.left(at) + u'.' + table.mid(at + 2) : table;
}

} // namespace

QStringList valuesOutsideDeclaredTypes(db::Database& database)
{
    auto* handle = static_cast<sqlite3*>(database.Handle());
    QStringList tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(handle,
                           "SELECT name FROM main.sqlite_master WHERE type = 'table' "
                           "AND name NOT LIKE 'sqlite_%' ORDER BY name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    QStringList problems;
    for (const QString& table : tables) {
        QStringList names;
        QList<DeclaredType> types;
        QStringList declared;
        {
            sqlite3_stmt* st = nullptr;
            const QByteArray info =
                QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table).toUtf8();
            sqlite3_prepare_v2(handle, info.constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString name =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                const QString type =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                const DeclaredType t = typeCheckParse(type);
                if (t.kind == DeclaredType::Other)
                    continue;
                names << name;
                types << t;
                declared << type;
            }
            sqlite3_finalize(st);
        }
        if (names.isEmpty())
            continue;
        QStringList quoted;
        for (const QString& n : names)
            quoted << u'"' + n + u'"';
        const QByteArray select =
            (QStringLiteral("SELECT ") + quoted.join(u", ") + QStringLiteral(" FROM \"") + table + u'"')
                .toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, select.constData(), -1, &st, nullptr) != SQLITE_OK) {
            problems << typeCheckOracleName(table) + QStringLiteral(": unreadable: ") +
                            QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_finalize(st);
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < names.size(); ++i) {
                const QString problem = typeCheckProblem(types[i], st, i);
                if (!problem.isEmpty())
                    problems << QStringLiteral("%1.%2 %3: '%4' %5")
                                    .arg(typeCheckOracleName(table), names[i], declared[i],
                                         QString::fromUtf8(
                                             reinterpret_cast<const char*>(sqlite3_column_text(st, i))),
                                         problem);
            }
        sqlite3_finalize(st);
    }
    return problems;
}

} // namespace hostdb
