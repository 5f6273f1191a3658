#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the payment modalities (after the payable
// titles): the paying banks' layouts, the bank data and PIX key of supplier
// 101 and three modality rows of title 1520/2 (Bradesco credit to account,
// Itaú credit to account and a Bradesco PIX transfer by e-mail key).
void registerModalidadeDemoData();

void fillModalidadeDemoData(db::Database& database);

} // namespace hostdb
