#include "platform/db/Database.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/dialect/BoundSwitches.h"
#include "platform/db/dialect/Session.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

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
// Autonomous writes (ExecAutonomous) stay on the shared connection's queue.

namespace db {

struct Database::QueuedWrite {
    QString sql;
    db::Params params;
};

Database::Database() = default;

Database::~Database() {
    for (Dataset* d : m_datasets)
        d->detachDatabase();
    try {
        Close();
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.text()));
    }
}

void Database::Open() {
    if (m_connection)
        return;
    QString path = Params.Value(QStringLiteral("PATH")).trimmed();
    if (path.isEmpty())
        path = Params.Value(QStringLiteral("DATABASE")).trimmed();
    if (path.isEmpty())
        throw DbError(0, QStringLiteral("O parâmetro PATH do banco de dados não foi informado"));
    auto connection = SqliteConnection::open(path);
    auto* handle = static_cast<sqlite3*>(connection->nativeHandle());
    dialect::install(handle);
    // Oracle reports the connected user, upper case, as USER.
    const QString user = Params.Value(QStringLiteral("USER NAME")).trimmed();
    if (!user.isEmpty())
        dialect::setSessionUser(handle, user.toUpper());
    attach(std::move(connection));
    if (AfterConnect)
        AfterConnect(*this);
}

void Database::Close() {
    if (!m_connection)
        return;
    CloseDataSets();
    if (m_connection->inTransaction())
        m_connection->rollback();
    StatementDone();
    // The dialect's kept statements go before the connection closes.
    if (m_connection->needsDialect())
        dialect::keepStatements(static_cast<sqlite3*>(m_connection->nativeHandle()), false);
    m_connection.reset();
}

void Database::SetHandle(void* handle) {
    Close();
    if (!handle)
        return;
    auto connection = SqliteConnection::adopt(static_cast<sqlite3*>(handle));
    dialect::install(static_cast<sqlite3*>(handle));
    attach(std::move(connection));
}

void* Database::Handle() const {
    return m_connection ? m_connection->nativeHandle() : nullptr;
}

void Database::SetConnection(std::unique_ptr<Connection> connection) {
    Close();
    attach(std::move(connection));
}

void Database::attach(std::unique_ptr<Connection> connection) {
    m_connection = std::move(connection);
    m_wasInTransaction = m_connection->inTransaction();
    // This object closes or lets go of the connection (Close), and hands the
    // dialect's statements back first: they may be kept until then.
    if (m_connection->needsDialect())
        dialect::keepStatements(static_cast<sqlite3*>(m_connection->nativeHandle()), true);
}

void Database::requireConnection() const {
    if (!m_connection)
        throw DbError(0, QStringLiteral("O banco de dados %1 não está conectado").arg(DatabaseName));
}

Connection& Database::connection() {
    requireConnection();
    return *m_connection;
}

bool Database::InTransaction() const {
    return m_connection && m_connection->inTransaction();
}

void Database::StartTransaction() {
    requireConnection();
    if (m_connection->inTransaction())
        throw DbError(0, QStringLiteral("Já existe uma transação ativa no banco de dados"));
    m_connection->begin();
    m_wasInTransaction = true;
}

void Database::Commit() {
    requireConnection();
    if (m_connection->inTransaction())
        m_connection->commit();
    StatementDone();
}

void Database::Rollback() {
    requireConnection();
    m_connection->rollback();
    StatementDone();
}

void Database::ApplyUpdates(const std::vector<Dataset*>& datasets) {
    StartTransaction();
    try {
        for (Dataset* d : datasets)
            d->ApplyUpdates();
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
    for (Dataset* d : datasets)
        d->CommitUpdates();
}

void Database::CloseDataSets() {
    const std::vector<Dataset*> copy = m_datasets;
    for (Dataset* d : copy)
        d->Close();
}

std::int64_t Database::Execute(const QString& sql) {
    db::Params params;
    params.ParseSQL(sql);
    return Execute(sql, params);
}

std::int64_t Database::Execute(const QString& sql, db::Params& params) {
    if (isAnonymousBlock(sql)) {
        RunBlock(sql, params);
        return 0;
    }
    auto statement = PrepareStatement(sql);
    BindParams(*statement, params);
    try {
        while (statement->step()) {
        }
    } catch (...) {
        statement->reset();
        StatementDone();
        throw;
    }
    const std::int64_t changed = m_connection->changes();
    statement->reset();
    StatementDone();
    return changed;
}

void Database::RunBlock(const QString& block, db::Params& params) {
    requireConnection();
    const BlockRunner& runner = m_blockRunner ? m_blockRunner : defaultBlockRunner();
    if (!runner)
        throw DbError(
            0, QStringLiteral("Blocos PL/SQL anônimos não são suportados: nenhum interpretador instalado"),
            block);
    try {
        runner(*this, block, params);
    } catch (...) {
        StatementDone();
        throw;
    }
    StatementDone();
}

void Database::ExecAutonomous(const QString& sql, const db::Params& params) {
    requireConnection();
    m_autonomous.push_back({sql, params});
    if (!m_connection->inTransaction())
        flushAutonomous();
}

std::shared_ptr<Statement> Database::PrepareStatement(const QString& oracleSql) {
    requireConnection();
    return m_connection->prepare(m_connection->needsDialect() ? dialect::translate(oracleSql) : oracleSql);
}

bool Database::ValueSwitched(const QString& oracleSql)
{
    requireConnection();
    return m_connection->needsDialect() && !dialect::boundSwitches(dialect::translate(oracleSql))->empty();
}

std::shared_ptr<Statement> Database::PrepareStatement(const QString& oracleSql, const db::Params& params)
{
    requireConnection();
    if (!m_connection->needsDialect())
        return m_connection->prepare(oracleSql);
    const QString sql = dialect::translate(oracleSql);
    const auto switches = dialect::boundSwitches(sql);
    if (switches->empty())
        return m_connection->prepare(sql);
    const auto value = [&params](const QString& name) -> std::optional<rtl::Variant> {
        const Param* p = params.FindParam(name);
        if (!p)
            return rtl::Variant();
        if (p->DataType() == FieldType::Blob)
            return std::nullopt;
        return p->Value();
    };
    return m_connection->prepare(dialect::specialize(sql, *switches, value));
}

void Database::BindParams(Statement& statement, const db::Params& params)
{
    const int n = statement.parameterCount();
    for (int i = 1; i <= n; ++i) {
        const QString name = statement.parameterName(i);
        if (const Param* p = params.FindParam(name))
            statement.bind(i, p->Value(), p->DataType());
        else
            statement.bind(i, rtl::Variant(), FieldType::Unknown);
    }
}

void Database::StatementDone() {
    const bool now = m_connection && m_connection->inTransaction();
    const bool ended = m_wasInTransaction && !now;
    m_wasInTransaction = now;
    if ((ended || !now) && !m_autonomous.empty())
        flushAutonomous();
}

void Database::flushAutonomous() {
    if (m_flushing || !m_connection)
        return;
    m_flushing = true;
    std::vector<QueuedWrite> queue;
    queue.swap(m_autonomous);
    for (QueuedWrite& write : queue) {
        try {
            Execute(write.sql, write.params);
        } catch (const DbError& e) {
            reportAutonomousError(autonomousError(write.sql, e));
        } catch (const std::exception& e) {
            reportAutonomousError(autonomousError(write.sql, DbError(0, QString::fromUtf8(e.what()))));
        }
    }
    m_flushing = false;
}

namespace {

// The table an INSERT INTO / UPDATE / DELETE FROM names, as written.
QString targetTable(const QString& sql)
{
    static const QRegularExpression target(
        QStringLiteral(
            R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM|DELETE|MERGE\s+INTO)\s+([A-Za-z0-9_$#.]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = target.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

} // namespace

DbError Database::autonomousError(const QString& sql, const DbError& e)
{
    const QString table = targetTable(sql);
    const QString text =
        table.isEmpty() ? QStringLiteral("Uma gravação automática (auditoria/log) falhou: %1").arg(e.text())
                        : QStringLiteral("A gravação automática em %1 falhou: %2").arg(table, e.text());
    return DbError(e.oraCode(), text, e.detail());
}

// The administrator reads the log, the user the handler's message; neither
// may fail the work whose record was being written.
void Database::reportAutonomousError(const DbError& error) noexcept
{
    qCritical("%s", qUtf8Printable(error.text() + u'\n' + error.detail()));
    try {
        if (OnAutonomousError)
            OnAutonomousError(error);
    } catch (const std::exception& e) {
        qCritical("%s", e.what());
    } catch (...) {
        qCritical("autonomous write reporter failed");
    }
}

void Database::registerDataset(Dataset* dataset)
{
    m_datasets.push_back(dataset);
}

// A dataset registers once; the one going is most often the newest, so the
// search starts at the back (a save's many short-lived queries made a front
// scan of every open dataset the cost of each one's end).
void Database::unregisterDataset(Dataset* dataset)
{
    const auto it = std::find(m_datasets.rbegin(), m_datasets.rend(), dataset);
    if (it != m_datasets.rend())
        m_datasets.erase(std::next(it).base());
}

} // namespace db

namespace db {

int Database::AutonomousPending() const {
    return int(m_autonomous.size());
}

} // namespace db
