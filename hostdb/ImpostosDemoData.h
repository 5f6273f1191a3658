#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the taxes tab (after the generated taxation
// lines): invoice 2's category booking other taxes, the withholding tax types of Brazil with their retention
// codes, the observations of the SP -> MS purchase nature, and on invoice 2 a typed exempt ICMS line and an
// income-tax withholding.
void registerImpostosDemoData();

// The filler itself.
void fillImpostosDemoData(db::Database& database);

} // namespace hostdb
