#include "tests/plsql/SqliteExecutor.h"

#include "platform/db/DbError.h"
#include "platform/db/plsql/DateFormat.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace plsql::testing {

namespace {

void sysdateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, plsql::nowDays());
}

void userFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_text(ctx, "TESTER", -1, SQLITE_STATIC);
}

} // namespace

SqliteExecutor::SqliteExecutor() {
    sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_create_function(m_db, "ora_sysdate", 0, SQLITE_UTF8, nullptr, sysdateFunction, nullptr, nullptr);
    sqlite3_create_function(m_db, "ora_user", 0, SQLITE_UTF8, nullptr, userFunction, nullptr, nullptr);
}

SqliteExecutor::~SqliteExecutor() {
    for (sqlite3_stmt* s : std::as_const(m_statements))
        sqlite3_finalize(s);
    sqlite3_close(m_db);
}

QString SqliteExecutor::mapped(const QString& oracleSql) {
    static const struct {
        QRegularExpression from;
        QString to;
    } rules[] = {
        {QRegularExpression(QStringLiteral(R"(\b(KORDA[A-Za-z_]*)\.([A-Za-z_][A-Za-z0-9_$#]*))"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1__\\2")},
        {QRegularExpression(QStringLiteral(R"(\s+FROM\s+DUAL\b)"), QRegularExpression::CaseInsensitiveOption),
         QString()},
        {QRegularExpression(QStringLiteral(R"(\bSYSDATE\b)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("ora_sysdate()")},
        {QRegularExpression(QStringLiteral(R"(\bUSER\b(?!\s*\())"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("ora_user()")},
        {QRegularExpression(QStringLiteral(R"(^\s*DELETE\s+(?!FROM\b))"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("DELETE FROM ")},
    };
    QString out = oracleSql;
    for (const auto& r : rules)
        out.replace(r.from, r.to);
    return out;
}

void SqliteExecutor::fail(const QString& sql) const {
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw db::DbError(1, QStringLiteral("ORA-00001: unique constraint violated"), message);
    if (message.startsWith(QLatin1String("no such savepoint")))
        throw db::DbError(
            1086, QStringLiteral("ORA-01086: savepoint never established in this session or is invalid"),
            message);
    throw db::DbError(0, message, sql);
}

sqlite3_stmt* SqliteExecutor::prepare(const QString& sql) {
    if (sqlite3_stmt* s = m_statements.value(sql))
        return s;
    const QByteArray text = mapped(sql).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(text));
    m_statements.insert(sql, s);
    return s;
}

Rows SqliteExecutor::execute(const QString& sql, const Binds& binds) {
    m_executed << sql;
    Rows out;
    static const QRegularExpression lock(QStringLiteral(R"(^\s*LOCK\s+TABLE\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (lock.match(sql).hasMatch())
        return out; // one writer at a time is SQLite's own rule
    sqlite3_stmt* s = prepare(sql);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (int i = 1, n = sqlite3_bind_parameter_count(s); i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(s, i);
        const Bind* b = raw ? findBind(binds, QString::fromUtf8(raw + 1)) : nullptr;
        if (!b)
            continue;
        const rtl::Variant& v = b->value;
        switch (v.type()) {
        case rtl::Variant::Type::Null:
            sqlite3_bind_null(s, i);
            break;
        case rtl::Variant::Type::Int:
            sqlite3_bind_int64(s, i, v.intValue());
            break;
        case rtl::Variant::Type::Float:
            sqlite3_bind_double(s, i, v.floatValue());
            break;
        case rtl::Variant::Type::Bool:
            sqlite3_bind_int(s, i, v.boolValue() ? 1 : 0);
            break;
        case rtl::Variant::Type::DateTime:
            sqlite3_bind_double(s, i, v.dateTimeValue());
            break;
        case rtl::Variant::Type::Bytes:
            sqlite3_bind_blob(s, i, v.bytesValue().constData(), int(v.bytesValue().size()), SQLITE_TRANSIENT);
            break;
        case rtl::Variant::Type::String: {
            const QByteArray t = v.stringValue().toUtf8();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    const int columns = sqlite3_column_count(s);
    for (int c = 0; c < columns; ++c)
        out.columns << QString::fromUtf8(sqlite3_column_name(s, c)).toUpper();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<rtl::Variant> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(std::int64_t(sqlite3_column_int64(s, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                   sqlite3_column_bytes(s, c)));
                break;
            case SQLITE_BLOB:
                row.emplace_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)),
                                            sqlite3_column_bytes(s, c)));
                break;
            default:
                row.emplace_back();
                break;
            }
        }
        out.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(s);
        fail(sql);
    }
    if (!sqlite3_stmt_readonly(s))
        out.rowsAffected = sqlite3_changes64(m_db);
    sqlite3_reset(s);
    return out;
}

rtl::Variant SqliteExecutor::call(const QString& name, std::vector<Argument>& args) {
    const auto it = m_routines.constFind(name.toUpper());
    if (it == m_routines.constEnd())
        throw db::DbError(
            6550,
            QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
    return it.value()(args);
}

void SqliteExecutor::exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, mapped(sql).toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        fail(sql);
    }
}

rtl::Variant SqliteExecutor::scalar(const QString& sql) {
    const Rows r = execute(sql, {});
    return r.rows.empty() ? rtl::Variant() : r.rows[0][0];
}

bool SqliteExecutor::inTransaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

void SqliteExecutor::commit() {
    if (inTransaction())
        exec(QStringLiteral("COMMIT"));
}

void SqliteExecutor::rollback() {
    if (inTransaction())
        exec(QStringLiteral("ROLLBACK"));
}

void SqliteExecutor::savepoint(const QString& name) {
    exec(QStringLiteral("SAVEPOINT ") + name);
}
void SqliteExecutor::rollbackToSavepoint(const QString& name) {
    exec(QStringLiteral("ROLLBACK TO ") + name);
}
void SqliteExecutor::releaseSavepoint(const QString& name) {
    exec(QStringLiteral("RELEASE ") + name);
}

} // namespace plsql::testing
