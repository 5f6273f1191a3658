#pragma once

#include <QString>

namespace db {

class Database;

// One unit of work on the shared database: the transaction it starts when
// none is open, else a savepoint inside the caller's, so that a failure
// undoes this work alone and the unit never commits work that is not its
// own. Destroyed without commit(), it rolls back. The savepoint's name is
// the caller's constant (an identifier, never outside text).
class WorkUnit {
public:
    WorkUnit(Database& database, const QString& savepoint);
    ~WorkUnit();
    WorkUnit(const WorkUnit&) = delete;
    WorkUnit& operator=(const WorkUnit&) = delete;

    // Whether the unit started the transaction (false: a savepoint).
    bool ownsTransaction() const { return m_own; }
    void commit();
    void rollback() noexcept;

private:
    Database& m_database;
    QString m_savepoint;
    bool m_own;
    bool m_done = false;
};

} // namespace db
