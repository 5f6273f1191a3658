#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the payable titles of the demo invoices (after
// the invoice demo rows): the kinds the demo users may use, the currency
// indexes with their rates, the finance parameters of both companies and
// titles in every state (open, overdue, settled with its payment, approved,
// one of other expenses without an invoice).
void registerTitulosDemoData();

// The filler itself.
void fillTitulosDemoData(db::Database& database);

} // namespace hostdb
