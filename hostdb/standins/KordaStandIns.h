#pragma once

#include <QString>

struct sqlite3;

namespace hostdb {

// Stand-ins for the host database's packages the module calls by name,
// registered with the routine registry of the data layer:
//   KORDA.PKG_KORDA.SET_EMPRESA(empresa)   the connection's current company
//   KORDA.PKG_KORDA.GET_EMPRESA            that company (NULL until set)
//   KORDA.PKG_KORDA.GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE
//                                          1 when the action is forbidden (0 unless set)
//   KORDA.SET_NLS_PARAMETERS               no effect: the embedded database always
//                                          works with the Brazilian formats
//   KORDA.PKG_ERRO.MENSAGEM_PKG(texto)     the user's part of an "ORA-20nnn: text"
//                                          message, NULL for any other message
// The state is kept per connection (sqlite3 handle). Registering again replaces them.
void registerKordaStandIns();

// What GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE answer on a connection.
void setRights(sqlite3* handle, bool noInsert, bool noUpdate, bool noDelete);
// The company SET_EMPRESA left on a connection; 0 when none.
double currentCompany(sqlite3* handle);

// The user's part of a database message (MENSAGEM_PKG); empty when none.
QString userMessage(const QString& text);

} // namespace hostdb
