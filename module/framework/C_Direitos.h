#pragma once

namespace db {
class Database;
}

// The user's rights as the server answers them for the current connection
// (KORDA.PKG_KORDA's get_NO_INSERT, get_NO_UPDATE, get_NO_DELETE; 1 forbids,
// anything else, Null included, allows). Read by list forms when shown and
// by editors at each new or changed record.
struct TDireitosUsuario {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// One statement on the shared database; a failure propagates.
TDireitosUsuario LeDireitosUsuario(db::Database& database);
