#pragma once

#include "platform/db/Driver.h"

#include <QHash>

struct sqlite3;

namespace db {

// The embedded driver: the sqlite3 C API used directly. A connection either
// opens its own file (NOMUTEX, WAL and synchronous=NORMAL, a large page
// cache) or adopts a handle the host already opened, which it never closes.
class SqliteConnection : public Connection {
public:
    static std::unique_ptr<SqliteConnection> open(const QString& path);
    static std::unique_ptr<SqliteConnection> adopt(sqlite3* handle);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::shared_ptr<Statement> prepare(const QString& sql) override;
    void execute(const QString& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::int64_t changes() const override;
    void* nativeHandle() const override { return m_db; }
    bool needsDialect() const override { return true; }

private:
    SqliteConnection(sqlite3* db, bool owned)
        : m_db(db)
        , m_owned(owned) {}

    sqlite3* m_db;
    bool m_owned;
    QHash<QString, std::shared_ptr<Statement>> m_cache;
};

// The error a lock held by another connection past the busy time-out
// raises: Oracle's "resource busy" code and a text that asks to try again.
inline constexpr int kBusyCode = 54;
QString busyMessage();

// Raises the DbError for a failed sqlite3 call, with an Oracle-style code
// for the constraint failures the module handles (unique key, not null).
[[noreturn]] void raiseSqliteError(sqlite3* db, int rc, const QString& sql = {});

} // namespace db
