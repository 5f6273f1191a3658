/*
 * Maps each SQLite handle to its Session for the whole process, so code that has only the handle
 * can reach it.
 */
#include "platform/db/dialect/Session.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace db::dialect {

namespace {

QHash<sqlite3*, Session*>& sessions() {
    static QHash<sqlite3*, Session*> map;
    return map;
}

} // namespace

Session* createSession(sqlite3* handle) {
    auto* s = new Session;
    s->handle = handle;
    sessions().insert(handle, s);
    return s;
}

Session* findSession(sqlite3* handle) {
    return sessions().value(handle, nullptr);
}

void keepStatements(sqlite3* handle, bool keep) {
    Session* s = findSession(handle);
    if (!s)
        return;
    // Stopping at zero keeps a surplus release from cancelling the next keep.
    s->keepers = std::max(0, s->keepers + (keep ? 1 : -1));
    if (s->keepers > 0)
        return;
    for (sqlite3_stmt* st : std::as_const(s->statements))
        sqlite3_finalize(st);
    s->statements.clear();
}

void destroySession(void* p) {
    auto* s = static_cast<Session*>(p);
    auto it = sessions().find(s->handle);
    // A later createSession on the same handle replaces the entry, so only an entry still pointing
    // here is removed.
    if (it != sessions().end() && it.value() == s)
        sessions().erase(it);
    delete s;
}

} // namespace db::dialect
