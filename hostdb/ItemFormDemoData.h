#pragma once

namespace db {
class Database;
}

namespace hostdb {

// What the item form reads beyond the items themselves: the formats of a
// retained ICMS-ST and the commitment group of each ledger account (the
// group of the commitment with the account's number).
void fillItemFormDemoData(db::Database& d);
void registerItemFormDemoData();

} // namespace hostdb
