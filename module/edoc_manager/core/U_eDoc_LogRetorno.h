#pragma once

#include <QString>

namespace db {
class Database;
} // namespace db

// The row of KORDA.LOG_KORDA that records a document-manager reply (the
// database user, the server's date, form, action and text, each bound as a
// value). It is an autonomous write: it never commits or rolls back the
// work the shared connection holds open, it is written once that work has
// ended, and its failure goes to the database's autonomous-error handler
// instead of stopping the operation that logs.
void Registra_Log_Retorno(db::Database& banco, const QString& form, const QString& action,
                          const QString& obs);

// The log text of a reply: the prefix, then the reply's first 1,800
// characters, trimmed.
QString textoLogRetorno(const QString& prefixo, const QString& retorno);
