#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the managers' invoicing documents: bills by the
// standard report, outgoing invoice 5501 charged by bill (kind "CA") with its
// title and six pallets, the pallet-voucher declarations and the pending
// stubs of load list 9050's customers (listed after one day).
void registerDocumentosFaturamentoDemoData();

void fillDocumentosFaturamentoDemoData(db::Database& database);

} // namespace hostdb
