#pragma once

#include "platform/db/plsql/Executor.h"

#include <QHash>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace plsql::testing {

// An executor straight on the sqlite3 C API, for the interpreter's tests and
// benchmark. Statements must be valid SQLite apart from a few names mapped
// here (schema-qualified tables, DUAL, SYSDATE, USER, DELETE without FROM,
// LOCK TABLE as a no-op). Stored routines come from a table the test fills.
class SqliteExecutor : public Executor {
public:
    using Routine = std::function<rtl::Variant(std::vector<Argument>&)>;

    SqliteExecutor();
    ~SqliteExecutor() override;
    SqliteExecutor(const SqliteExecutor&) = delete;
    SqliteExecutor& operator=(const SqliteExecutor&) = delete;

    Rows execute(const QString& sql, const Binds& binds) override;
    rtl::Variant call(const QString& name, std::vector<Argument>& args) override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    void releaseSavepoint(const QString& name) override;

    // Test helpers.
    void exec(const QString& sql); // runs a script, throws DbError
    rtl::Variant scalar(const QString& sql);
    bool inTransaction() const;
    void addRoutine(const QString& name, Routine routine) {
        m_routines.insert(name.toUpper(), std::move(routine));
    }
    const QStringList& executed() const { return m_executed; }
    sqlite3* handle() const { return m_db; }

    static QString mapped(const QString& oracleSql);

private:
    sqlite3_stmt* prepare(const QString& sql);
    [[noreturn]] void fail(const QString& sql) const;

    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    QHash<QString, Routine> m_routines;
    QStringList m_executed;
};

} // namespace plsql::testing
