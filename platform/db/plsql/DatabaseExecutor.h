#pragma once

#include "platform/db/plsql/Executor.h"

namespace db {
class Database;
class Params;
} // namespace db

namespace plsql {

// Runs a block's statements on a db::Database: the text goes through the
// database's statement cache (and so through the Oracle dialect on the
// embedded engine), stored routines through the stand-in registry, and
// COMMIT / ROLLBACK / SAVEPOINT end or mark the shared transaction exactly as
// the block asks.
class DatabaseExecutor : public Executor {
public:
    explicit DatabaseExecutor(db::Database& database);

    Rows execute(const QString& sql, const Binds& binds) override;
    rtl::Variant call(const QString& name, std::vector<Argument>& args) override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    void releaseSavepoint(const QString& name) override;

private:
    db::Database& m_database;
};

// The block runner every db::Database uses by default: the block runs with
// the query's parameters as its binds, and the values the block assigns to
// them (output parameters) are written back.
void runBlockOnDatabase(db::Database& database, const QString& block, db::Params& params);

} // namespace plsql
