/*
 * Carries out a block's SQL, routine calls and transaction commands on one database. Statements
 * get their binds by name and return all their rows at once, while routines get their arguments by
 * position and hand changed values back. The entry function at the end copies the query's
 * parameters into binds, runs the block, and copies the values back.
 */
#include "platform/db/plsql/DatabaseExecutor.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Driver.h"
#include "platform/db/Params.h"
#include "platform/db/Routines.h"
#include "platform/db/plsql/Block.h"

namespace plsql {

namespace {

QString savepointName(const QString& name)
{
    // Savepoint names come from the block's own text; keep them to identifier
    // characters so they can never change the statement.
    QString clean;
    for (QChar c : name)
        if (c.isLetterOrNumber() || c == u'_')
            clean.append(c);
    if (clean.isEmpty())
        throw db::DbError(1086, QStringLiteral("ORA-01086: savepoint '%1' never established").arg(name));
    return clean;
}

} // namespace

DatabaseExecutor::DatabaseExecutor(db::Database& database)
    : m_database(database)
{
}

Rows DatabaseExecutor::execute(const QString& sql, const Binds& binds)
{
    std::shared_ptr<db::Statement> statement = m_database.PrepareStatement(sql);
    // The prepared statement may be used again, so it is reset on every way out, including an
    // exception while binding or stepping.
    struct ResetOnExit {
        db::Statement& s;
        ~ResetOnExit() { s.reset(); }
    } resetOnExit{*statement};

    // Parameters count from 1, columns from 0. A parameter with no bind of its name is bound as
    // NULL instead of raising an error.
    for (int i = 1; i <= statement->parameterCount(); ++i) {
        const Bind* bind = findBind(binds, statement->parameterName(i));
        statement->bind(i, bind ? bind->value : rtl::Null, db::FieldType::Unknown);
    }
    Rows result;
    const int columns = statement->columnCount();
    for (int c = 0; c < columns; ++c)
        result.columns.append(statement->columnName(c).toUpper());
    while (statement->step()) {
        std::vector<rtl::Variant> row;
        row.reserve(std::size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(statement->columnValue(c));
        result.rows.push_back(std::move(row));
    }
    // A statement without columns reports the connection's change count; a query reports the rows
    // it fetched, so three rows read give 3.
    result.rowsAffected = columns == 0 ? m_database.connection().changes() : std::int64_t(result.rows.size());
    m_database.StatementDone();
    return result;
}

rtl::Variant DatabaseExecutor::call(const QString& name, std::vector<Argument>& args)
{
    // The stand-ins take their arguments by position; named notation is
    // accepted in the order written.
    std::vector<rtl::Variant> values;
    values.reserve(args.size());
    for (const Argument& a : args)
        values.push_back(a.value);
    rtl::Variant result = db::routines::callRoutine(static_cast<sqlite3*>(m_database.Handle()), name, values);
    // Only assignable arguments take their value back; the others keep what was passed, even if
    // the routine changed its copy.
    for (std::size_t i = 0; i < args.size() && i < values.size(); ++i)
        if (args[i].assignable)
            args[i].value = values[i];
    m_database.StatementDone();
    return result;
}

void DatabaseExecutor::commit()
{
    m_database.Commit();
}

void DatabaseExecutor::rollback()
{
    m_database.Rollback();
}

void DatabaseExecutor::savepoint(const QString& name)
{
    // Setting, rolling back to and releasing a savepoint must all clean the name the same way, or
    // the later commands would not find it.
    m_database.connection().execute(QStringLiteral("SAVEPOINT ") + savepointName(name));
    m_database.StatementDone();
}

void DatabaseExecutor::rollbackToSavepoint(const QString& name)
{
    try {
        // In SQLite this undoes the work after the savepoint but leaves the savepoint in place, so
        // a block can roll back to it again.
        m_database.connection().execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(name));
    } catch (const db::DbError&) {
        throw db::DbError(1086, QStringLiteral("ORA-01086: savepoint '%1' never established").arg(name));
    }
}

void DatabaseExecutor::releaseSavepoint(const QString& name)
{
    // Releasing forgets the savepoint and keeps its work.
    m_database.connection().execute(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(name));
    m_database.StatementDone();
}

void runBlockOnDatabase(db::Database& database, const QString& block, db::Params& params)
{
    Binds binds;
    binds.reserve(std::size_t(params.Count()));
    for (int i = 0; i < params.Count(); ++i)
        binds.push_back({params[i].Name(), params[i].Value()});
    DatabaseExecutor executor(database);
    // If the block throws, the copy back below is skipped and the query's parameters keep their
    // old values.
    run(executor, block, binds);
    for (const Bind& b : binds) {
        // Binds the block added that match no parameter of the query are dropped here.
        if (db::Param* p = params.FindParam(b.name))
            p->SetValue(b.value);
    }
}

} // namespace plsql
