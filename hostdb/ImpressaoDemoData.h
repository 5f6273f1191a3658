#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The demo invoices of the customers' print layouts (after the invoice demo
// rows): Quibrera's invoice 1234 of company 1 for a client, invoices of the
// Pelmora (company 4) and Castruna (company 5) plants, and a Murdesa invoice
// from a supplier, each with items and instalments of kind "TIT"; and the
// outgoing note 88001 of company 1 with an edible and a non-edible product,
// its company's certificate parameters and the configured guide and
// certificate print entries.
void registerImpressaoDemoData();
void fillImpressaoDemoData(db::Database& database);

// The demo invoice a print entry prints by default; 0 for an unknown entry.
double demoInvoiceForPrint(const QString& entry);

} // namespace hostdb
