#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the boleto run's rows (after the bank register's).
void registerBoletoGeracaoDemoData();

// Outgoing invoices 96101 (Bradesco 237), 96102 (Itaú 341) and 96103 (Banco
// do Brasil 1) of company 1 for client 201, each with two open titles of its
// own collection kind and portfolio on the bank's demo account: 96111 to
// 96116. The Itaú range is five numbers from its end, with its warning on,
// so its first boleto shows the range dialog; Banco do Brasil numbers start
// with the agreement 1234567.
void fillBoletoGeracaoDemoData(db::Database& database);

} // namespace hostdb
