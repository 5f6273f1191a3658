#pragma once

#include <QString>

namespace edoc {

// The state's two-digit IBGE code ("PR" -> "41"), the cUF of the
// authorities' messages; empty for a text that names no state.
QString stateCode(const QString& uf);

// The state of a code ("41" -> "PR"); empty for a code of no state.
QString stateOfCode(const QString& code);

} // namespace edoc
