#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace plsql {

// A named value: a bind parameter of a statement, or a parameter of the
// caller's query. Names are given without the colon and compared ignoring case.
struct Bind {
    QString name;
    rtl::Variant value;
};
using Binds = std::vector<Bind>;

// Finds a bind by name, ignoring case; nullptr when absent.
Bind* findBind(Binds& binds, const QString& name);
const Bind* findBind(const Binds& binds, const QString& name);

// What one statement gave back: its rows (all of them, fetched at once, which
// is also the read-consistent snapshot a PL/SQL cursor sees) and, for DML, the
// number of rows it changed.
struct Rows {
    QStringList columns; // upper case, as Oracle reports unquoted names
    std::vector<std::vector<rtl::Variant>> rows;
    std::int64_t rowsAffected = 0;
};

// One actual argument of a stored routine call. `name` is set for named
// notation (`p_id => 1`). `value` goes in; the host writes OUT and IN OUT
// results back into it. `assignable` tells the host that the actual is a
// variable or bind, so an OUT parameter may be passed there.
struct Argument {
    QString name;
    rtl::Variant value;
    bool assignable = false;
};

// The database the interpreter runs a block's statements on. Every failure is
// thrown as db::DbError with its Oracle code (1 for a unique-key violation,
// so DUP_VAL_ON_INDEX can catch it).
class Executor {
public:
    virtual ~Executor() = default;

    // Runs one SQL statement written in Oracle's dialect (SELECT, INSERT,
    // UPDATE, DELETE, MERGE, LOCK TABLE; DML may carry a RETURNING clause
    // without INTO, whose values come back as rows). Binds are named `:name`
    // in the text. The host translates the text and should keep the prepared
    // statement for the next call with the same text.
    virtual Rows execute(const QString& sql, const Binds& binds) = 0;

    // Calls a stored procedure or function by its name as written in the block
    // (`KORDA.PKG_KORDA.SET_EMPRESA`, any case). Returns a function's result,
    // Null for a procedure. Throws DbError when there is no such routine.
    virtual rtl::Variant call(const QString& name, std::vector<Argument>& args) = 0;

    // Transaction control on the shared connection, as the block's COMMIT,
    // ROLLBACK and SAVEPOINT do on Oracle: commit and rollback end whatever
    // transaction is open, the caller's included. savepoint() begins a
    // transaction when none is open; releasing that outermost savepoint
    // commits it (SQLite's rules, which the interpreter relies on to make a
    // block atomic: its uncommitted work is undone when it fails).
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(const QString& name) = 0;
    virtual void rollbackToSavepoint(const QString& name) = 0;
    virtual void releaseSavepoint(const QString& name) = 0;
};

} // namespace plsql
