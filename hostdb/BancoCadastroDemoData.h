#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the bank register's rows (after the banks of the
// titles, the barcode types and the other paying banks).
void registerBancoCadastroDemoData();

// Banco do Brasil (1) with its page, cheque positions, two statement
// mappings and two financial products; Bradesco (237) homologated through
// its account 2 and Itaú (341) locked as the correspondent of it; the credit
// and debit bank histories and four financial products.
void fillBancoCadastroDemoData(db::Database& database);

} // namespace hostdb
