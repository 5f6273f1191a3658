#include "hostdb/HostDb.h"

#include "hostdb/StandIns.h"

#include "hostdb/SchemaFingerprint.h"
#include "hostdb/SchemaText.h"
#include "platform/db/BlockRunner.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteDriver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hostdb {

namespace {

std::vector<std::function<void(db::Database&)>>& fillers()
{
    static std::vector<std::function<void(db::Database&)>> list;
    return list;
}

bool onlyComments(const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QStringLiteral("--")))
            return false;
    }
    return true;
}

bool startsStoredCode(const QString& text)
{
    static const QRegularExpression code(
        QStringLiteral(R"(^\s*CREATE\s+(OR\s+REPLACE\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return code.match(text).hasMatch();
}

QString withoutLeadingComments(const QString& text)
{
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() &&
           (lines.first().trimmed().isEmpty() || lines.first().trimmed().startsWith(u"--")))
        lines.removeFirst();
    return lines.join(u'\n');
}

} // namespace

QStringList splitStatements(const QString& script)
{
    QStringList statements;
    QString current;
    QString text = script;
    text.remove(u'\r');
    auto finish = [&] {
        if (!onlyComments(current))
            statements.append(current.trimmed());
        current.clear();
    };
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        const QString head = withoutLeadingComments(current + line);
        const bool block = db::isAnonymousBlock(head) || startsStoredCode(head);
        if (trimmed == u"/") {
            finish();
            continue;
        }
        if (!block && trimmed.endsWith(u';') && !trimmed.startsWith(u"--")) {
            QString last = line;
            last.truncate(last.lastIndexOf(u';'));
            current += last;
            finish();
            continue;
        }
        current += line + u'\n';
    }
    finish();
    return statements;
}

QStringList schemaNames()
{
    QStringList names;
    for (const SchemaScript& s : schemaScripts()) {
        const QString name = QString::fromUtf16(s.schema);
        if (!names.contains(name))
            names.append(name);
    }
    // KORDA first: the other schemas may refer to it.
    if (names.removeOne(QStringLiteral("KORDA")))
        names.prepend(QStringLiteral("KORDA"));
    return names;
}

// A schema may be split over several files (<SCHEMA>.sql, <SCHEMA>.<topic>.sql).
QString schemaText(const QString& schema)
{
    QString text;
    for (const SchemaScript& s : schemaScripts())
        if (QString::fromUtf16(s.schema).compare(schema, Qt::CaseInsensitive) == 0)
            text += QString::fromUtf16(s.text) + u'\n';
    return text;
}

namespace {

void runSchema(db::Database& database)
{
    database.StartTransaction();
    try {
        for (const QString& schema : schemaNames())
            for (const QString& statement : splitStatements(schemaText(schema)))
                database.Execute(statement);
        database.Commit();
    } catch (...) {
        database.Rollback();
        throw;
    }
}

QString wholeSchemaText()
{
    QString text;
    for (const QString& schema : schemaNames())
        text += schema + u'\n' + schemaText(schema);
    return text;
}

void copyDatabase(sqlite3* from, sqlite3* to, const char* into = "main")
{
    sqlite3_backup* backup = sqlite3_backup_init(to, into, from, "main");
    if (!backup)
        db::raiseSqliteError(to, sqlite3_errcode(to));
    sqlite3_backup_step(backup, -1);
    const int rc = sqlite3_backup_finish(backup);
    if (rc != SQLITE_OK)
        db::raiseSqliteError(to, rc);
}

// Test programs start by the thousand and each would build the same schema
// through the dialect. With KORDA_SCHEMA_CACHE naming a folder the built
// pages are kept there, one file per schema text and fingerprint of the
// sources that build it, shared by every program of the tree; a rebuilt
// dialect never reads older pages.
QString schemaCacheFile(const QString& text)
{
    const QString folder = qEnvironmentVariable("KORDA_SCHEMA_CACHE");
    if (folder.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(text.toUtf8());
    hash.addData(QByteArray(sqlite3_libversion()));
    hash.addData(QByteArray(schemaFingerprint()));
    QDir().mkpath(folder);
    return folder + QStringLiteral("/schema-") + QString::fromLatin1(hash.result().toHex()) +
           QStringLiteral(".db");
}

// A page copy between an open database and a file; false when either fails.
bool copyWithFile(sqlite3* handle, const QString& file, bool intoFile)
{
    sqlite3* other = nullptr;
    const int flags = intoFile ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    bool copied = sqlite3_open_v2(file.toUtf8().constData(), &other, flags, nullptr) == SQLITE_OK;
    try {
        if (copied)
            intoFile ? copyDatabase(handle, other) : copyDatabase(other, handle);
    } catch (const db::DbError&) {
        copied = false;
    }
    sqlite3_close(other);
    return copied;
}

bool loadCachedSchema(sqlite3* into, const QString& file)
{
    return !file.isEmpty() && QFileInfo::exists(file) && copyWithFile(into, file, false);
}

// Written aside and renamed, so a program starting meanwhile never reads half
// a file; the files of older sources go.
void storeCachedSchema(sqlite3* from, const QString& file)
{
    if (file.isEmpty())
        return;
    const QString part = file + u'.' + QString::number(::getpid());
    if (!copyWithFile(from, part, true)) {
        QFile::remove(part);
        return;
    }
    const QFileInfo kept(file);
    const QStringList patterns{QStringLiteral("schema-*.db"), QStringLiteral("schema-*.db.lock")};
    for (const QFileInfo& old : QDir(kept.path()).entryInfoList(patterns, QDir::Files))
        if (!old.fileName().startsWith(kept.fileName()))
            QFile::remove(old.filePath());
    std::rename(part.toUtf8().constData(), file.toUtf8().constData());
}

// Held while a program looks for the cached pages and, finding none, builds
// them: the programs CTest starts together wait for the first one's pages
// instead of each building its own. No lock (no folder, a file system
// without locks) only costs the wait's saving.
class CacheLock {
public:
    explicit CacheLock(const QString& file)
    {
        if (file.isEmpty())
            return;
        m_fd = ::open(QString(file + QStringLiteral(".lock")).toUtf8().constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~CacheLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // also lets the lock go
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    int m_fd = -1;
};

// The schema built once per process in a database of its own; every new
// database is a page copy of it (the statements run through the dialect
// cost far more than copying the pages they make).
struct SchemaTemplate {
    QString text;
    std::unique_ptr<db::Database> database;
};

sqlite3* schemaTemplate()
{
    static SchemaTemplate kept;
    QString text = wholeSchemaText();
    if (!kept.database || kept.text != text) {
        auto database = std::make_unique<db::Database>();
        database->Params.SetValue(QStringLiteral("PATH"), QStringLiteral(":memory:"));
        database->Open();
        auto* handle = static_cast<sqlite3*>(database->Handle());
        const QString cached = schemaCacheFile(text);
        const CacheLock lock(cached);
        if (!loadCachedSchema(handle, cached)) {
            runSchema(*database);
            storeCachedSchema(handle, cached);
        }
        kept.database = std::move(database);
        kept.text = std::move(text);
    }
    return static_cast<sqlite3*>(kept.database->Handle());
}

bool emptyDatabase(sqlite3* handle, const QByteArray& schema = QByteArrayLiteral("main"))
{
    sqlite3_stmt* st = nullptr;
    const QByteArray tables = "SELECT COUNT(*) FROM " + schema +
                              ".sqlite_schema WHERE name NOT LIKE 'sqlite%' AND name <> 'KORDA_SEQUENCES'";
    sqlite3_prepare_v2(handle, tables.constData(), -1, &st, nullptr);
    bool empty = st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
    // A sequence made before would be lost with the copy.
    st = nullptr;
    const QByteArray sequences = "SELECT COUNT(*) FROM " + schema + ".KORDA_SEQUENCES";
    sqlite3_prepare_v2(handle, sequences.constData(), -1, &st, nullptr);
    // A new attached file has no sequence table at all.
    const bool noSequences = !st && schema != "main";
    empty =
        empty && (noSequences || (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0));
    sqlite3_finalize(st);
    return empty;
}

} // namespace

void attachMaster(db::Database& database, const QString& path)
{
    auto* handle = static_cast<sqlite3*>(database.Handle());
    if (!handle)
        throw db::DbError(0, QStringLiteral("ORA-03114: not connected to ORACLE"));
    if (database.InTransaction())
        throw db::DbError(2074,
                          QStringLiteral("ORA-02074: cannot attach the master database in a transaction"));
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(handle, "ATTACH DATABASE ?1 AS MASTER", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray file = path.toUtf8();
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(handle);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        db::raiseSqliteError(handle, rc);
    if (emptyDatabase(handle, QByteArrayLiteral("MASTER")))
        copyDatabase(schemaTemplate(), handle, "MASTER");
}

void applySchema(db::Database& database)
{
    auto* handle = static_cast<sqlite3*>(database.Handle());
    if (!handle || database.InTransaction() || !emptyDatabase(handle)) {
        runSchema(database);
        return;
    }
    try {
        copyDatabase(schemaTemplate(), handle);
    } catch (const db::DbError&) {
        runSchema(database); // a file the pages cannot be copied into (another page size)
    }
}

std::unique_ptr<db::Database> createDatabase(const QString& path, bool withDemoData)
{
    const bool inMemory = path == u":memory:";
    if (!inMemory && QFileInfo::exists(path))
        throw db::DbError(0, QStringLiteral("O banco de dados %1 já existe").arg(path));
    registerStandIns();
    auto database = std::make_unique<db::Database>();
    database->DatabaseName = QStringLiteral("Data_Base");
    database->Params.SetValue(QStringLiteral("PATH"), path);
    database->Open();
    applySchema(*database);
    if (withDemoData)
        fillDemoData(*database);
    return database;
}

void addDemoDataFiller(std::function<void(db::Database&)> filler)
{
    fillers().push_back(std::move(filler));
}

void fillDemoData(db::Database& database)
{
    for (const auto& fill : fillers())
        fill(database);
}

} // namespace hostdb
