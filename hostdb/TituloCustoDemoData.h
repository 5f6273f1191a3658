#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of what the payable title's cost dialog looks up
// (after the registers', the titles' and the invoices' cost fillers): the
// accounting histories and the setting that shows them, a ledger account
// with two cost objects, the accounts the commitments book to per cost
// object, and one cost row of title 88231/1.
void registerTituloCustoDemoData();

void fillTituloCustoDemoData(db::Database& database);

} // namespace hostdb
