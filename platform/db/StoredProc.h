#pragma once

#include "platform/db/Params.h"

namespace db {

class Database;

// Calls a stored routine by name ("KORDA.PKG_KORDA.SET_EMPRESA") with the
// parameters in their order. A function whose only output is its Result runs
// as "SELECT name(...) FROM DUAL"; anything with output parameters runs as a
// block, whose runner writes the outputs back.
class StoredProc {
public:
    explicit StoredProc(Database* database = nullptr)
        : m_database(database) {}

    QString StoredProcName;
    db::Params Params;
    Param& ParamByName(const QString& name) { return Params.ParamByName(name); }

    Database* GetDatabase() const { return m_database; }
    void SetDatabase(Database* database) { m_database = database; }

    void ExecProc();
    // The text ExecProc runs.
    QString CallText() const;

private:
    bool runsAsSelect() const;

    Database* m_database;
};

} // namespace db
