#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the invoices' financial distribution (after the
// header references' and the sub-records' fillers): the distribution in
// force from the first invoice's entry day, that invoice distributed over
// two destinations (one generated from its items), the demo user's cost
// objects and one apportionment table.
void registerCustoDemoData();

void fillCustoDemoData(db::Database& database);

} // namespace hostdb
