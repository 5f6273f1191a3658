/*
 * Runs SQL through the sqlite3 C API and reports failures as DbError, with Oracle-style codes
 * where the engine's error has one. A connection hands out prepared statements and keeps them by
 * SQL text. The caller binds, steps until false, takes each row with columnValue() or readRow(),
 * and resets before binding again. Column types come from the declared type, or for expressions
 * from a second statement that is prepared but not run. Statements use the connection's handle, so
 * the connection drops its cached ones before it closes that handle.
 */
#include "platform/db/SqliteDriver.h"

#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"
#include "platform/db/dialect/DateColumns.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace db {

namespace {

// KORDA_MAT__NOTA_ENTRADA back to the qualified name the user knows.
QString oracleNames(QString text)
{
    // The first group is lazy, so the split falls at the first double underscore: KORDA_A__B__C
    // becomes KORDA_A.B__C, where a greedy group would give KORDA_A__B.C.
    static const QRegularExpression mapped(QStringLiteral(R"(\b(KORDA[A-Za-z_]*?)__([A-Za-z0-9_$#]+))"));
    return text.replace(mapped, QStringLiteral("\\1.\\2"));
}

// "UNIQUE constraint failed: T.ID" gives "T.ID"; a message without a colon comes back whole.
QString afterColon(const QString& message)
{
    const int colon = message.indexOf(u':');
    return colon < 0 ? message : message.mid(colon + 1).trimmed();
}

// Owns the sqlite3_stmt and finalizes it once, hence no copies. The connection handle is only
// borrowed, for error texts and the date probe.
class SqliteStatement : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, QString sql)
        : m_db(db)
        , m_stmt(stmt)
        , m_sql(std::move(sql))
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int parameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    // A kept statement is bound again for every run: its names are read
    // from the engine once.
    QString parameterName(int index) const override
    {
        if (m_parameterNames.empty()) {
            const int n = sqlite3_bind_parameter_count(m_stmt);
            m_parameterNames.reserve(std::size_t(n));
            for (int i = 1; i <= n; ++i) {
                const char* name = sqlite3_bind_parameter_name(m_stmt, i);
                // The engine's name includes its prefix, so ":ID" is kept as "ID". A nameless "?"
                // gets an empty entry, which keeps later names at their own positions.
                m_parameterNames.push_back(name ? QString::fromUtf8(name + 1) : QString());
            }
        }
        // Parameters count from 1, the vector from 0; an index outside the range gives an empty
        // name.
        return index >= 1 && index <= int(m_parameterNames.size()) ? m_parameterNames[std::size_t(index - 1)]
                                                                   : QString();
    }

    // The index counts from 1, and the statement must be reset after a run before it is bound
    // again, or the engine refuses. The value's own type picks the bind call; the field type only
    // decides between text and blob storage.
    void bind(int index, const rtl::Variant& value, FieldType type) override
    {
        using T = rtl::Variant::Type;
        int rc = SQLITE_OK;
        switch (value.type()) {
        case T::Null:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case T::Int:
            rc = sqlite3_bind_int64(m_stmt, index, value.intValue());
            break;
        case T::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.boolValue() ? 1 : 0);
            break;
        case T::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.floatValue());
            break;
        case T::DateTime:
            rc = sqlite3_bind_double(m_stmt, index, value.dateTimeValue());
            break;
        case T::String: {
            // Oracle keeps no empty strings: '' is NULL.
            if (value.stringValue().isEmpty()) {
                rc = sqlite3_bind_null(m_stmt, index);
                break;
            }
            const QByteArray utf8 = value.stringValue().toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes at once: utf8 is gone at the end of
            // this case, long before step() reads the parameter.
            rc = type == FieldType::Blob
                     ? sqlite3_bind_blob64(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT)
                     : sqlite3_bind_text64(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT,
                                           SQLITE_UTF8);
            break;
        }
        case T::Bytes: {
            const QByteArray& bytes = value.bytesValue();
            // SQLite never finds a blob equal to a text, even with the same bytes, so bytes meant
            // for a text field are bound as text. Empty bytes, unlike an empty string, do not
            // become NULL here.
            if (type == FieldType::Memo || type == FieldType::String)
                rc = sqlite3_bind_text64(m_stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            else
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            raiseSqliteError(m_db, rc, m_sql);
    }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Reset before raising, so that a kept statement does not stay halfway through a run. The
        // engine's error text survives the reset and is still there for raiseSqliteError().
        sqlite3_reset(m_stmt);
        raiseSqliteError(m_db, rc, m_sql);
    }

    void reset() override
    {
        sqlite3_reset(m_stmt);
        // sqlite3_reset() alone keeps the bound values. Cleared, a parameter the next run leaves
        // unbound reads as NULL and not as the last run's value.
        sqlite3_clear_bindings(m_stmt);
    }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
    }

    // The engine knows a declared type only for a result column taken straight from a table
    // column. An expression has none and goes to the date probe, which can tell a date but nothing
    // else.
    FieldType declaredType(int column) const override
    {
        const char* decl = sqlite3_column_decltype(m_stmt, column);
        if (!decl)
            return probedDate(column) ? FieldType::DateTime : FieldType::Unknown;
        // Upper case in a small buffer: declared types are short, and every
        // query's first row asks for each of its columns.
        char t[64];
        std::size_t n = 0;
        for (; decl[n] && n < sizeof t - 1; ++n)
            t[n] = (decl[n] >= 'a' && decl[n] <= 'z') ? char(decl[n] - ('a' - 'A')) : decl[n];
        t[n] = '\0';
        // The loop stops at 63 characters to leave room for the terminator. A character still
        // waiting here means the type is longer, and it is converted whole so that typeOf() misses
        // no part of it.
        if (decl[n]) {
            const QByteArray longer = QByteArray(decl).toUpper();
            return typeOf(longer.constData());
        }
        return typeOf(t);
    }

    // Goes by how this row's value is stored, not by the declared type: a date bound as a double
    // comes back as a plain number, and the caller must apply the field type.
    rtl::Variant columnValue(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return rtl::Variant(std::int64_t(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return rtl::Variant(sqlite3_column_double(m_stmt, column));
        case SQLITE_TEXT:
            return rtl::Variant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                  sqlite3_column_bytes(m_stmt, column)));
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(m_stmt, column);
            return rtl::Variant(
                QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column)));
        }
        default:
            return {};
        }
    }

    // Each column must get exactly one put, in order, because RowWriter files offsets by position.
    // With three columns the offsets take 12 bytes; an integer first starts at 12 and fills 9, so
    // the second value starts at 21.
    void readRow(RowWriter& row) const override
    {
        const int n = sqlite3_column_count(m_stmt);
        row.begin(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(m_stmt, c)) {
            case SQLITE_INTEGER:
                row.putInt(sqlite3_column_int64(m_stmt, c));
                break;
            case SQLITE_FLOAT:
                row.putFloat(sqlite3_column_double(m_stmt, c));
                break;
            case SQLITE_TEXT: {
                // The text is asked for before its length, since this call may convert it to UTF-8
                // and change the byte count. The pointer holds only until the statement moves on;
                // putText() copies from it.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                row.putText(text, std::uint32_t(sqlite3_column_bytes(m_stmt, c)));
                break;
            }
            case SQLITE_BLOB: {
                // An empty blob comes as a null pointer with size 0. putBlob() then copies nothing
                // but still writes the tag and length, so it stays distinct from NULL.
                const void* data = sqlite3_column_blob(m_stmt, c);
                row.putBlob(data, std::uint32_t(sqlite3_column_bytes(m_stmt, c)));
                break;
            }
            default:
                row.putNull();
            }
        }
    }

private:
    // Whether an expression column is a date, by the probe of the text
    // (dialect/DateColumns.h), read once per statement.
    bool probedDate(int column) const
    {
        if (!m_probed) {
            // Set before the attempt, so a text with no probe or one that fails is not tried again
            // for every column. m_dates then stays empty and each column answers false.
            m_probed = true;
            const QString probe = dialect::dateProbe(m_sql);
            if (!probe.isEmpty())
                m_dates = probeDates(probe, sqlite3_column_count(m_stmt));
        }
        return column >= 0 && std::size_t(column) < m_dates.size() && m_dates[std::size_t(column)];
    }

    // Preparing is enough to learn declared types, so the probe is never stepped. An error here is
    // not raised: the result is an empty vector.
    std::vector<bool> probeDates(const QString& probe, int columns) const
    {
        std::vector<bool> dates;
        const QByteArray utf8 = probe.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // Answers are matched to the real statement by position, so a probe with another number of
        // columns is of no use.
        if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), 0, &stmt, nullptr) == SQLITE_OK &&
            stmt && sqlite3_column_count(stmt) == columns) {
            dates.resize(std::size_t(columns));
            for (int c = 0; c < columns; ++c) {
                const char* decl = sqlite3_column_decltype(stmt, c);
                dates[std::size_t(c)] =
                    decl && typeOf(QByteArray(decl).toUpper().constData()) == FieldType::DateTime;
            }
        }
        // Reached on success and failure alike; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        return dates;
    }

    // Expects upper case, and the first match wins. VARCHAR2(50) is String, LONG RAW is Blob, and
    // NUMBER(10) is Float like NUMBER(10,2), as precision is not looked at. DATE and TIMESTAMP
    // count only at the start.
    static FieldType typeOf(const char* t)
    {
        const auto has = [t](const char* part) { return std::strstr(t, part) != nullptr; };
        if (std::strncmp(t, "DATE", 4) == 0 || std::strncmp(t, "TIMESTAMP", 9) == 0)
            return FieldType::DateTime;
        if (has("CLOB"))
            return FieldType::Memo;
        if (has("BLOB") || has("RAW"))
            return FieldType::Blob;
        if (has("CHAR") || has("TEXT"))
            return FieldType::String;
        if (has("INT"))
            return FieldType::Integer;
        if (has("NUM") || has("DEC") || has("FLOA") || has("REAL") || has("DOUB"))
            return FieldType::Float;
        return FieldType::Unknown;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    QString m_sql;
    // Filled on first use from const methods and without a lock, so a statement belongs to one
    // thread at a time.
    mutable std::vector<QString> m_parameterNames;
    mutable bool m_probed = false;
    mutable std::vector<bool> m_dates;
};

} // namespace

QString busyMessage()
{
    return QStringLiteral("O banco de dados está em uso por outra estação de trabalho e a operação não foi "
                          "realizada. Aguarde alguns instantes e tente novamente.");
}

void raiseSqliteError(sqlite3* db, int rc, const QString& sql)
{
    // The handle remembers only its latest error, so no other call may be made on it before this
    // one. The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString detail = sql.isEmpty() ? message : message + u'\n' + sql;

    static const QRegularExpression oraText(QStringLiteral(R"(^ORA-(\d{5}):)"));
    // Another workstation held its write lock past the busy time-out: nothing
    // was written, so trying again later is all the user can and must do.
    if ((extended & 0xff) == SQLITE_BUSY || (extended & 0xff) == SQLITE_LOCKED)
        throw DbError(kBusyCode, busyMessage(), detail);
    // A message that already reads like "ORA-20001: ..." keeps its text and gives its own number,
    // 20001, as the code.
    if (const auto m = oraText.match(message); m.hasMatch())
        throw DbError(m.captured(1).toInt(), message, detail);
    // "UNIQUE constraint failed: KORDA_MAT__NOTA.ID" is shown with KORDA_MAT.NOTA.ID in the
    // parentheses; the engine's wording and the SQL stay in the detail.
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DbError(1,
                      QStringLiteral("ORA-00001: restrição exclusiva (%1) violada")
                          .arg(oracleNames(afterColon(message))),
                      detail);
    if (extended == SQLITE_CONSTRAINT_NOTNULL) {
        // Split and joined again to quote each part: KORDA_MAT.NOTA.ID becomes
        // "KORDA_MAT"."NOTA"."ID".
        const QStringList parts = oracleNames(afterColon(message)).split(u'.');
        throw DbError(
            1400,
            QStringLiteral("ORA-01400: não é possível inserir NULL em (\"%1\")").arg(parts.join(u"\".\"")),
            detail);
    }
    // Code 0 stands for every other failure, including check and foreign key constraints.
    throw DbError(0, message, detail);
}

// In Oracle "X" is always a name; SQLite would read an unknown one as a text.
static void refuseDoubleQuotedStrings(sqlite3* handle)
{
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path)
{
    sqlite3* handle = nullptr;
    // NOMUTEX leaves out the engine's own locking, so two threads must not use the connection at
    // once. URI lets a path such as "file:x?mode=memory" carry options.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        // A failed open usually still yields a handle that must be closed. Its message is copied
        // first, because it goes with the handle.
        sqlite3_close(handle);
        throw DbError(0, QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(path, message),
                      message);
    }
    sqlite3_extended_result_codes(handle, 1);
    refuseDoubleQuotedStrings(handle);
    auto connection = std::unique_ptr<SqliteConnection>(new SqliteConnection(handle, true));
    const bool inMemory = path.isEmpty() || path == u":memory:" || path.contains(u"mode=memory");
    if (!inMemory) {
        // Waits up to 5 seconds for a lock. Set before the switch to WAL, which itself may meet a
        // lock held by another connection.
        sqlite3_busy_timeout(handle, 5000);
        connection->execute(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL"));
    }
    // A negative size is in KiB, not pages: 65536 KiB is 64 MB.
    connection->execute(QStringLiteral("PRAGMA cache_size=-65536"));
    return connection;
}

// Turns on extended result codes and changes nothing else: time-out, journal mode and quoting
// rules stay as the host set them. The host must keep the handle open while the connection or its
// statements live.
std::unique_ptr<SqliteConnection> SqliteConnection::adopt(sqlite3* handle)
{
    if (!handle)
        throw DbError(0, QStringLiteral("Conexão com o banco de dados não informada"));
    sqlite3_extended_result_codes(handle, 1);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(handle, false));
}

SqliteConnection::~SqliteConnection()
{
    m_cache.clear(); // statements are finalized before the handle goes
    // sqlite3_close_v2() puts off the real close until statements still held by callers are
    // finalized.
    if (m_owned)
        sqlite3_close_v2(m_db);
}

std::shared_ptr<Statement> SqliteConnection::prepare(const QString& sql)
{
    // A use count of 1 means only the cache holds the statement. One still in a caller's hands is
    // not shared, since a reset would cut off its rows; the same text is then compiled again.
    if (auto it = m_cache.constFind(sql); it != m_cache.constEnd() && it.value().use_count() == 1) {
        it.value()->reset();
        return it.value();
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK)
        raiseSqliteError(m_db, rc, sql);
    if (!stmt) // only blanks or comments
        throw DbError(0, QStringLiteral("Comando SQL vazio"), sql);
    auto statement = std::make_shared<SqliteStatement>(m_db, stmt, sql);
    // When the kept statement is in use it keeps its place, and the new one is finalized as soon
    // as its caller lets go.
    if (!m_cache.contains(sql)) {
        // At 256 texts the whole cache is dropped, and the new statement becomes its first entry.
        // Those in use live on through their callers' pointers.
        if (m_cache.size() >= 256)
            m_cache.clear();
        m_cache.insert(sql, statement);
    }
    return statement;
}

// Runs all statements in the text in turn and stops at the first failure; prepare() compiles only
// the first. Rows are discarded.
void SqliteConnection::execute(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Freed before the check because raiseSqliteError() throws, and it reads the message from the
    // handle instead.
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        raiseSqliteError(m_db, rc, sql);
}

// Every transaction opened here writes (a save, a delete, cached updates).
// A deferred one would read first and then fail at once when another
// connection wrote meanwhile; taking the write lock at the start makes it
// wait within the busy time-out instead, and see the other's rows.
void SqliteConnection::begin()
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteConnection::commit()
{
    // A COMMIT that fails can leave the transaction open, so the caller still has to roll back or
    // try again.
    execute(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback()
{
    // The engine ends a transaction by itself on some errors, such as a full disk. A ROLLBACK
    // would then fail too and hide the first error.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

std::int64_t SqliteConnection::changes() const
{
    // Counts the latest INSERT, UPDATE or DELETE on this connection, without rows changed by
    // triggers. Other statements leave it as it was, so read it right after the run.
    return sqlite3_changes64(m_db);
}

} // namespace db
