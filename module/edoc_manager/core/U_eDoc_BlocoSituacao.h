#pragma once

#include <QString>

#include <functional>

namespace db {
class Database;
class Query;
} // namespace db

// One anonymous block that writes a document's state: `corpo` holds its
// statements, each ending in ';' (their own COMMIT among them). With
// `replicado` they run between the replication package's enable and
// disable, which is also switched off, and the error raised again, when a
// statement fails. A failure comes back as `erro`, a CR and the database's
// message; with an empty `erro` as the database's message alone.
void executarBlocoSituacao(db::Database* banco, const QString& corpo,
                           const std::function<void(db::Query&)>& parametros, const QString& erro,
                           bool replicado);
