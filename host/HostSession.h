#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
}

// What the host does around the module: its own database connection, the
// hand-over rows it leaves for DBSync, and the connection's session state.
struct HostOptions {
    QString databasePath; // empty: a new in-memory demo database
    QString user = QStringLiteral("DEMO");
    int company = 1;
    int language = 1;
};

class HostSession {
public:
    explicit HostSession(const HostOptions& options);
    ~HostSession();

    // Opens (or creates) the database, logs the session user in and selects
    // the company. Raises db::DbError.
    void open();
    // The hand-over rows of KORDA.KORDA_SESSION, as the host leaves them
    // before each DBSync ("*BDE*<name>", numbered in order). No password is
    // left: the embedded database has none and a secret is never stored in a table.
    void leaveHandOver();
    // The session user (USER, UID) of the connection.
    void logIn();
    QStringList handOverLines() const;

    db::Database& database() { return *m_database; }
    void* handle() const;

private:
    HostOptions m_options;
    std::unique_ptr<db::Database> m_database;
};
