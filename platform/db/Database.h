#pragma once

#include "platform/db/BlockRunner.h"
#include "platform/db/StringList.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Dataset;
class DbError;
class Params;
class Statement;

// The database object every query names: it adopts the host's open
// connection (SetHandle, AfterConnect does not run) or opens one itself from
// its parameter list (name=value lines; PATH or DATABASE gives the embedded
// file, ":memory:" an in-memory one; AfterConnect runs). One transaction at a
// time; statements outside it commit on their own.
//
// Autonomous writes (ExecAutonomous: the integration log, audit entries).
// SQLite lets one writer in at a time, so a
// second connection writing while the shared one holds its write transaction
// would wait on it and fail. Instead, an autonomous write made while the
// shared transaction is open is queued, with its parameter values copied,
// and written in a transaction of its own right after that transaction ends,
// whether by Commit or by Rollback: it survives the rollback of the work it
// was written beside, and it never waits on a lock. With no transaction open
// it is written at once. A queued row is not visible to the transaction it
// was written beside. A write that fails is never the caller's failure: it
// goes to the application log (qCritical) and to OnAutonomousError (the
// module shows it to the user), with a text naming the table written; an
// exception of the handler is logged and goes no further.
//
// The point-of-sale connection (the coupon operations of the e-document
// managers, the SAT client's tcDBE road) is a second Database object the
// caller opens on the same file (PATH) and hands over; it has transactions
// of its own. Its writes wait for the other connection's write lock within
// the busy time-out (a transaction starts with BEGIN IMMEDIATE, as the
// saves of two workstations do), then fail with the "resource busy" error;
// a COMMIT in its blocks commits only its own pending work. It never sees
// the shared connection's uncommitted rows, and what it commits is seen by
// the shared one at its next statement outside a transaction. An
// in-memory database has no second connection: the tests open a file.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString DatabaseName; // the alias queries name ("Data_Base")
    StringList Params;

    // Connection events. AfterConnect runs only when the database opens its
    // own connection from Params.
    std::function<void(Database&)> AfterConnect;
    std::function<void(const DbError&)> OnAutonomousError;

    void Open();
    void Close();
    bool Connected() const { return bool(m_connection); }
    void SetConnected(bool on) { on ? Open() : Close(); }

    // Adopts a handle opened by the host (sqlite3* for the embedded driver);
    // nullptr unbinds. An adopted handle is never closed here.
    void SetHandle(void* handle);
    void* Handle() const;
    // Puts any driver's connection behind this object (a server driver).
    void SetConnection(std::unique_ptr<Connection> connection);
    Connection& connection();

    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    // Starts a transaction, applies the datasets' cached updates, commits and
    // then commits the caches; on error rolls back and leaves the caches as
    // they were.
    void ApplyUpdates(const std::vector<Dataset*>& datasets);

    void CloseDataSets();
    int DataSetCount() const { return int(m_datasets.size()); }

    // Runs one statement (or an anonymous block) with the given parameters;
    // returns the rows it changed.
    std::int64_t Execute(const QString& sql);
    std::int64_t Execute(const QString& sql, db::Params& params);
    void ExecAutonomous(const QString& sql, const db::Params& params);
    int AutonomousPending() const;

    void SetBlockRunner(BlockRunner runner) { m_blockRunner = std::move(runner); }
    void RunBlock(const QString& block, db::Params& params);

    // For the dataset layer: the statement for an Oracle text (translated
    // for the embedded engine), its parameters bound by name.
    std::shared_ptr<Statement> PrepareStatement(const QString& oracleSql);
    // The same for these values: a condition a bound value switches off,
    // (col = :p OR :p = 0), runs as the condition it is for them, so the
    // plan can use an index on col (dialect/BoundSwitches.h).
    std::shared_ptr<Statement> PrepareStatement(const QString& oracleSql, const db::Params& params);
    // Whether the statement run depends on the values bound.
    bool ValueSwitched(const QString& oracleSql);
    static void BindParams(Statement& statement, const db::Params& params);
    // Called after every statement so autonomous writes queued during a
    // transaction are written once a statement (COMMIT in a block) ended it.
    void StatementDone();

    void registerDataset(Dataset* dataset);
    void unregisterDataset(Dataset* dataset);

private:
    struct QueuedWrite;
    void attach(std::unique_ptr<Connection> connection);
    void flushAutonomous();
    static DbError autonomousError(const QString& sql, const DbError& e);
    void reportAutonomousError(const DbError& error) noexcept;
    void requireConnection() const;

    std::unique_ptr<Connection> m_connection;
    BlockRunner m_blockRunner;
    std::vector<Dataset*> m_datasets;
    std::vector<QueuedWrite> m_autonomous;
    bool m_wasInTransaction = false;
    bool m_flushing = false;
};

} // namespace db
