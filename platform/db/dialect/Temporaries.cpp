/*
 * Gives each connection private rows in Oracle global temporary tables. The definition is stored
 * as an ordinary table in the main schema, with a marker comment that SQLite keeps in its schema
 * text. createConnectionTables finds the marked tables and creates a TEMP copy of each with its
 * indexes; an unqualified name then resolves to the copy, since SQLite looks in temp before main.
 * A new table goes through globalTemporaryTable and then createGlobalTemporaryStatement, whose SQL
 * function stores the definition and makes the copy at once. Other connections get theirs when
 * createConnectionTables runs on them.
 */
#include "platform/db/dialect/Temporaries.h"

#include "platform/db/DbError.h"
#include "platform/db/dialect/SqlValues.h"
#include "platform/db/dialect/Translator.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace db::dialect {

namespace {

void exec(sqlite3* handle, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before the free, because the exception is built from it afterwards.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
        sqlite3_free(message);
        throw DbError(0, QStringLiteral("ORA-00604: error occurred at recursive SQL level 1"), text);
    }
}

// (name, sql) rows of a query on the schema table.
std::vector<std::pair<QString, QString>> rows(sqlite3* handle, const char* sql, const QString& arg = {})
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(0, QStringLiteral("ORA-00604: error occurred at recursive SQL level 1"),
                      QString::fromUtf8(sqlite3_errmsg(handle)));
    const QByteArray utf8 = arg.toUtf8();
    // A null arg means the query has no parameter. SQLITE_STATIC avoids a copy, and utf8 outlives
    // the statement, which is finalized below.
    if (!arg.isNull())
        sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
    std::vector<std::pair<QString, QString>> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
    }
    // Taken before finalizing, while the message still belongs to the failed step; it is used only
    // when the loop ended in an error.
    const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(0, QStringLiteral("ORA-00604: error occurred at recursive SQL level 1"), error);
    return out;
}

// Changes only the head of the stored text, so the columns stay identical. The marker is copied
// along, but the search reads only main.sqlite_master, so a TEMP copy is never taken for a
// definition.
QString privateTable(const QString& ddl)
{
    QString out = ddl;
    return out.replace(
        QRegularExpression(QStringLiteral("^CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "));
}

// "CREATE [UNIQUE] INDEX name ON ..." -> the same index in the TEMP schema.
QString privateIndex(const QString& ddl)
{
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(ddl);
    // The null string tells the caller to skip this index.
    if (!m.hasMatch())
        return {};
    // "CREATE UNIQUE INDEX I1 ON T(A)" becomes "CREATE UNIQUE INDEX IF NOT EXISTS temp.I1 ON
    // T(A)"; the captured UNIQUE brings its own trailing space. An index must live in the schema
    // of its table, hence the prefix.
    return QStringLiteral("CREATE ") + m.captured(1) + QStringLiteral("INDEX IF NOT EXISTS temp.") +
           ddl.mid(m.capturedEnd());
}

void createGlobalTemporary(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    try {
        sqlite3* handle = sqlite3_context_db_handle(ctx);
        // The main definition comes first, as createConnectionTables builds the copy from the
        // stored text.
        exec(handle, textOf(argv[0]));
        createConnectionTables(handle);
        sqlite3_result_null(ctx);
    } catch (const DbError& e) {
        resultError(ctx, e.text() + u' ' + e.detail());
    } catch (...) {
        resultError(ctx, QStringLiteral("ORA-00604: error occurred at recursive SQL level 1"));
    }
}

} // namespace

std::optional<Tokens> globalTemporaryTable(const Tokens& tokens)
{
    // Positions instead of pointers, so the original tokens, spaces included, can be copied out as
    // ranges below.
    std::vector<size_t> sig;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].trivia())
            sig.push_back(i);
    }
    if (sig.size() < 5 || !tokens[sig[0]].is(u"CREATE") || !tokens[sig[1]].is(u"GLOBAL") ||
        !tokens[sig[2]].is(u"TEMPORARY") || !tokens[sig[3]].is(u"TABLE"))
        return std::nullopt;
    // The closing parenthesis of the column list, then the ON COMMIT clause.
    size_t k = 4;
    while (k < sig.size() && !tokens[sig[k]].isOp(u"("))
        ++k;
    // Counts nesting so that in "(A NUMBER(5), B DATE)" the match is the last parenthesis, not the
    // one after 5.
    int depth = 0;
    size_t close = sig.size();
    for (size_t j = k; j < sig.size(); ++j) {
        if (tokens[sig[j]].isOp(u"("))
            ++depth;
        else if (tokens[sig[j]].isOp(u")") && --depth == 0) {
            close = j;
            break;
        }
    }
    QStringList tail;
    for (size_t j = close + 1; j < sig.size(); ++j)
        tail << tokens[sig[j]].text.toUpper();
    // The clause must be spelled out and be all that follows the list: ON COMMIT DELETE ROWS, no
    // clause at all or extra storage options are refused, as is a table without a column list.
    if (k == sig.size() || close == sig.size() || tail.join(u' ') != u"ON COMMIT PRESERVE ROWS")
        throw TranslateError{QStringLiteral("ORA-14451: unsupported feature with temporary table: the "
                                            "embedded database keeps the rows to the end of the session "
                                            "(ON COMMIT PRESERVE ROWS)")};
    Tokens out;
    out.push_back({Token::Word, QStringLiteral("CREATE")});
    out.push_back({Token::Space, QStringLiteral(" ")});
    out.push_back({Token::Word, QStringLiteral("TABLE")});
    out.insert(out.end(), tokens.begin() + std::ptrdiff_t(sig[3] + 1),
               tokens.begin() + std::ptrdiff_t(sig[k]));
    // Placed between the name and the column list, inside the statement, so that it becomes part
    // of the stored schema text. The ON COMMIT clause is not copied.
    out.push_back({Token::Comment, QString::fromLatin1(kGlobalTemporaryMark)});
    out.push_back({Token::Space, QStringLiteral(" ")});
    out.insert(out.end(), tokens.begin() + std::ptrdiff_t(sig[k]),
               tokens.begin() + std::ptrdiff_t(sig[close] + 1));
    return out;
}

// Turns "CREATE INDEX I1 ON T" into "CREATE INDEX main.I1 ON T". Without the prefix SQLite would
// put the index on the TEMP copy when T has one, and other connections would never see it. Text
// that does not fit the pattern is left untouched.
void indexInMainSchema(Tokens& tokens)
{
    std::vector<size_t> sig;
    for (size_t i = 0; i < tokens.size() && sig.size() < 7; ++i) {
        if (!tokens[i].trivia())
            sig.push_back(i);
    }
    size_t k = 0;
    if (k >= sig.size() || !tokens[sig[k++]].is(u"CREATE"))
        return;
    if (k < sig.size() && tokens[sig[k]].is(u"UNIQUE"))
        ++k;
    if (k >= sig.size() || !tokens[sig[k++]].is(u"INDEX"))
        return;
    if (k + 2 < sig.size() && tokens[sig[k]].is(u"IF") && tokens[sig[k + 1]].is(u"NOT") &&
        tokens[sig[k + 2]].is(u"EXISTS"))
        k += 3;
    // A name that already has a schema, or is not a plain word, stays as written.
    if (k + 1 >= sig.size() || tokens[sig[k]].kind != Token::Word || tokens[sig[k + 1]].isOp(u"."))
        return;
    tokens[sig[k]].text = QStringLiteral("main.") + tokens[sig[k]].text;
}

QString createGlobalTemporaryStatement(const QString& translatedDdl)
{
    // The DDL travels as a string literal, so its own quotes are doubled: DEFAULT 'N' is passed as
    // DEFAULT ''N''.
    return QStringLiteral("SELECT korda_create_global_temporary('%1')")
        .arg(QString(translatedDdl).replace(u'\'', QStringLiteral("''")));
}

// Can be run repeatedly on a connection: what already exists is kept, rows included, and only
// missing tables and indexes are added.
void createConnectionTables(sqlite3* handle)
{
    // UPDATE DUAL SET DUMMY = DUMMY changes its one row, and nothing else.
    exec(handle,
         QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));"
                        "INSERT INTO temp.DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM temp.DUAL)"));
    const QString like = u'%' + QString::fromLatin1(kGlobalTemporaryMark) + u'%';
    // The list is complete and its statement finalized before the loop, so no read of the schema
    // is open while tables are created.
    const auto tables =
        rows(handle, "SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND sql LIKE ?1", like);
    for (const auto& [name, ddl] : tables) {
        exec(handle, privateTable(ddl));
        // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have NULL as their sql; the
        // TEMP table gets its own from its definition, so they are left out.
        for (const auto& index : rows(handle,
                                      "SELECT name, sql FROM main.sqlite_master "
                                      "WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL",
                                      name)) {
            const QString ddlIndex = privateIndex(index.second);
            if (!ddlIndex.isEmpty())
                exec(handle, ddlIndex);
        }
    }
}

void installTemporaryFunctions(sqlite3* handle)
{
    // Needed on a connection before the text from createGlobalTemporaryStatement can run there.
    sqlite3_create_function_v2(handle, "korda_create_global_temporary", 1, SQLITE_UTF8, nullptr,
                               createGlobalTemporary, nullptr, nullptr, nullptr);
}

} // namespace db::dialect
