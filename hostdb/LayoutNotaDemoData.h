#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the invoice print layouts: "NOTA FISCAL
// FORMULARIO 18X18" with a stored template (the invoice's number, date,
// total and total in Spanish words, and its items through a sub-report)
// and "NOTA FISCAL EXPORTACAO" without one yet.
void registerLayoutNotaDemoData();

void fillLayoutNotaDemoData(db::Database& database);

} // namespace hostdb
