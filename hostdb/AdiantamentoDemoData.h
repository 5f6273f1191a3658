#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Demo rows of the add action of an invoice's payables: an open, paid
// advance of supplier 102 (offered on invoice 88231), a receivable of that
// supplier as client with compensation on for company 1, and a title with
// a payee on the closed invoice 1490 for the payment protocol.
void fillAdiantamentoDemoData(db::Database& database);
void registerAdiantamentoDemoData();

} // namespace hostdb
