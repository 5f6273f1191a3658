#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The papers after invoicing of the in-process manager's demo: NF-e 9101
// is outgoing invoice 99101 of customer 201, charged in the company's
// portfolio (no boleto), with three shipped lines and twelve pallets, so
// that its "Documentos" previews the pallet voucher and its "Comprovantes"
// prints the delivery receipt.
void registerNativoDocumentosDemoData();
void fillNativoDocumentosDemoData(db::Database& database);

} // namespace hostdb
