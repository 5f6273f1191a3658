#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the incoming-invoice editor's payables (after
// the payable titles' filler, whose kinds and parameters it uses): invoice
// 88231 of company 1 paid by two instalments of its own and an advance of
// 5,000.00 of which 1,200.00 settle it; a contract of expenses with two open
// instalments, for the "Contrato Despesas" header group of the contract
// category.
void registerTitulosNotaDemoData();

// The filler itself.
void fillTitulosNotaDemoData(db::Database& database);

} // namespace hostdb
