#include "platform/db/WorkUnit.h"

#include "platform/db/Database.h"
#include "platform/db/Driver.h"

namespace db {

WorkUnit::WorkUnit(Database& database, const QString& savepoint)
    : m_database(database)
    , m_savepoint(savepoint)
    , m_own(!database.InTransaction())
{
    if (m_own)
        m_database.StartTransaction();
    else
        m_database.connection().execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
}

WorkUnit::~WorkUnit()
{
    if (!m_done)
        rollback();
}

void WorkUnit::commit()
{
    if (m_own)
        m_database.Commit();
    else
        m_database.connection().execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    m_done = true;
}

void WorkUnit::rollback() noexcept
{
    m_done = true;
    try {
        if (m_own) {
            m_database.Rollback();
        } else {
            m_database.connection().execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            m_database.connection().execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        }
    } catch (...) {
        // The error that brought us here is the one the user must see.
    }
}

} // namespace db
