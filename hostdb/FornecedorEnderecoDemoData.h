#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the workspace suppliers' addresses (after the
// invoices' demo rows), which the payment protocol and the invoice's parties
// print.
void registerFornecedorEnderecoDemoData();

// The filler itself.
void fillFornecedorEnderecoDemoData(db::Database& database);

} // namespace hostdb
