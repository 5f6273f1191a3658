#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

struct sqlite3;

// What one embedded connection remembers between statements: the session
// user (USER, UID) and the sequences' current values (CURRVAL).
namespace db::dialect {

struct Session {
    sqlite3* handle = nullptr;
    QString user;
    std::int64_t uid = 0;
    QHash<QString, std::int64_t> currval;
};

// Creates the session of a connection; it lives until the connection closes.
Session* createSession(sqlite3* handle);
Session* findSession(sqlite3* handle);
// Called when the connection drops the function that owns the session.
void destroySession(void* session);

} // namespace db::dialect
