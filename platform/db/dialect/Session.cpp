#include "platform/db/dialect/Session.h"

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

void destroySession(void* p) {
    auto* s = static_cast<Session*>(p);
    auto it = sessions().find(s->handle);
    if (it != sessions().end() && it.value() == s)
        sessions().erase(it);
    delete s;
}

} // namespace db::dialect
