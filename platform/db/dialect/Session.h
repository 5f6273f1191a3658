#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// What one embedded connection remembers between statements: the session
// user (USER, UID) and the sequences' current values (CURRVAL).
namespace db::dialect {

struct Session {
    sqlite3* handle = nullptr;
    QString user;
    std::int64_t uid = 0;
    QHash<QString, std::int64_t> currval;
    // Statements the dialect's functions run inside the caller's (a
    // sequence's update), by text, kept between calls only while the
    // connection's owner allows it: sqlite3_close refuses a connection with
    // statements left, so each owner hands them back before it closes (see
    // keepStatements). Otherwise each call prepares and finalizes its own.
    int keepers = 0;
    QHash<QByteArray, sqlite3_stmt*> statements;
};

// Creates the session of a connection; it lives until the connection closes.
Session* createSession(sqlite3* handle);
Session* findSession(sqlite3* handle);
// Called when the connection drops the function that owns the session.
void destroySession(void* session);
// Called by an owner of a connection with the dialect installed: while
// some owner has called keepStatements(handle, true) and not yet
// keepStatements(handle, false) the session keeps the statements its
// functions prepare; once the last lets go they are finalized (before that
// owner closes the connection).
void keepStatements(sqlite3* handle, bool keep);

} // namespace db::dialect
