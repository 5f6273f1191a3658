/*
 * Keeps Oracle sequences as rows whose LAST_NUMBER is the number most recently handed out, not the
 * next one. Creating a sequence therefore stores the start minus one increment, and nextValue adds
 * the increment with a single UPDATE ... RETURNING, then notes the result in the session.
 * currentValue reads only that note and never the table, so it needs an earlier nextValue under
 * the same name in the same session. Names are trimmed and upper-cased before they are stored or
 * looked up.
 */
#include "platform/db/dialect/Sequences.h"

#include "platform/db/DbError.h"
#include "platform/db/dialect/Session.h"

#include <sqlite3.h>

#include <algorithm>

namespace db::dialect {

namespace {

// One prepared statement for the length of a call; finalized on every path,
// or reset when it is one the session keeps.
class Statement {
public:
    Statement(sqlite3* handle, const char* sql) { sqlite3_prepare_v2(handle, sql, -1, &m_stmt, nullptr); }
    // The session's kept statement for the text when its owner allows it: a
    // sequence's update runs once per row inserted, and preparing it again
    // for each was most of the cost of taking a number.
    Statement(Session& session, const QByteArray& sql) {
        // With no keeper the map is neither read nor filled, so the statement belongs to this
        // object and the destructor finalizes it.
        if (session.keepers > 0)
            m_stmt = session.statements.value(sql, nullptr);
        if (m_stmt) {
            m_kept = true;
            return;
        }
        if (sqlite3_prepare_v2(session.handle, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
        // From here the session owns the statement, and it is finalized when the last keeper lets
        // go.
        if (session.keepers > 0 && m_stmt) {
            session.statements.insert(sql, m_stmt);
            m_kept = true;
        }
    }
    ~Statement() {
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
            return;
        }
        // Reset at once, so no read of the table stays open between calls.
        sqlite3_reset(m_stmt);
        // A reset leaves the bound values in place, so they are cleared here to keep them from
        // reaching the next user of a kept statement.
        sqlite3_clear_bindings(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when
        // this function returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    int step() { return sqlite3_step(m_stmt); }
    std::int64_t column(int i) const { return sqlite3_column_int64(m_stmt, i); }
    // SQLite counts the rows of the latest finished change on the whole connection, so this must
    // be read right after step(), before any other statement runs.
    int changes() const { return sqlite3_changes(sqlite3_db_handle(m_stmt)); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_kept = false;
};

QString key(const QString& name) {
    return name.trimmed().toUpper();
}

// "SCHEMA.SEQ@LINK": the sequence table of the attached database of that
// name; the link is checked to be a plain name, as it becomes SQL text.
QByteArray sequenceTable(const QString& name) {
    const QString k = key(name);
    const auto at = k.indexOf(u'@');
    if (at < 0)
        return QByteArrayLiteral("KORDA_SEQUENCES");
    const QString link = k.mid(at + 1);
    const bool plain = !link.isEmpty() && !link.front().isDigit() &&
                       std::all_of(link.begin(), link.end(), [](QChar c) {
                           return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
                       });
    if (!plain)
        throw DbError(2019, QStringLiteral("ORA-02019: connection description for remote database not found"));
    return link.toLatin1() + ".KORDA_SEQUENCES";
}

// The part stored in NAME, without the link: "a.sq@dep" gives "A.SQ".
QString sequenceName(const QString& name) {
    const QString k = key(name);
    const auto at = k.indexOf(u'@');
    return at < 0 ? k : k.left(at);
}

[[noreturn]] void missing(const QString& name) {
    throw DbError(2289, QStringLiteral("ORA-02289: sequence does not exist"), key(name));
}

[[noreturn]] void failed(sqlite3* handle) {
    throw DbError(0, QStringLiteral("ORA-00000: ") + QString::fromUtf8(sqlite3_errmsg(handle)));
}

} // namespace

void createSequenceTable(sqlite3* handle) {
    sqlite3_exec(
        handle,
        "CREATE TABLE IF NOT EXISTS KORDA_SEQUENCES (NAME TEXT PRIMARY KEY, LAST_NUMBER INTEGER NOT NULL, "
        "INCREMENT_BY INTEGER NOT NULL)",
        nullptr, nullptr, nullptr);
}

void createSequence(sqlite3* handle, const QString& name, std::int64_t start, std::int64_t increment) {
    if (increment == 0)
        throw DbError(4002, QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"));
    Statement insert(
        handle,
        "INSERT OR IGNORE INTO KORDA_SEQUENCES (NAME, LAST_NUMBER, INCREMENT_BY) VALUES (?1, ?2, ?3)");
    if (!insert.ok())
        failed(handle);
    insert.bind(1, key(name));
    // The first nextValue adds the increment back: start 1 by 1 stores 0 and yields 1, start 10 by
    // -5 stores 15 and yields 10.
    insert.bind(2, start - increment);
    insert.bind(3, increment);
    if (insert.step() != SQLITE_DONE)
        failed(handle);
    // OR IGNORE turns a duplicate name into a successful step that changes no row, so the count is
    // what reveals it.
    if (insert.changes() == 0)
        throw DbError(955, QStringLiteral("ORA-00955: name is already used by an existing object"),
                      key(name));
}

void dropSequence(sqlite3* handle, const QString& name) {
    Statement del(handle, "DELETE FROM KORDA_SEQUENCES WHERE NAME = ?1");
    if (!del.ok())
        failed(handle);
    del.bind(1, key(name));
    if (del.step() != SQLITE_DONE)
        failed(handle);
    if (del.changes() == 0)
        missing(name);
}

std::int64_t nextValue(Session& session, const QString& name) {
    // A table name cannot be a bound parameter, so it is joined into the text; sequenceTable has
    // restricted the link to plain characters for this.
    const QByteArray sql = "UPDATE " + sequenceTable(name) +
                           " SET LAST_NUMBER = LAST_NUMBER + INCREMENT_BY WHERE NAME = ?1 RETURNING LAST_NUMBER";
    Statement update(session, sql);
    // A link that names no attached database fails while preparing, so it is reported as a missing
    // sequence too.
    if (!update.ok())
        missing(name);
    update.bind(1, sequenceName(name));
    const int rc = update.step();
    if (rc != SQLITE_ROW) {
        // Finishing without a row means that no sequence has this name; other codes are engine
        // errors and keep SQLite's own message.
        if (rc == SQLITE_DONE)
            missing(name);
        failed(session.handle);
    }
    const std::int64_t value = update.column(0);
    // Runs the UPDATE to its end. The value is read first because the column is no longer valid
    // after another step.
    update.step();
    // The key keeps the link, so "SQ" and "SQ@DEP" have separate current values.
    session.currval.insert(key(name), value);
    return value;
}

std::int64_t currentValue(Session& session, const QString& name) {
    const auto it = session.currval.constFind(key(name));
    if (it == session.currval.constEnd()) {
        throw DbError(8002,
                      QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
                          .arg(key(name)));
    }
    return it.value();
}

} // namespace db::dialect
