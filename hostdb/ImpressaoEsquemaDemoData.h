#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The demo invoices of the one-page customer forms (after the other print
// demo rows): Hanvelo's invoice of company 3, not printed yet (it takes the
// next number of company 3's NF series 1), Dorquesa's and Bolvena's of
// company 1, invoice 95204 of company 3 (the company-3 form through either
// twin), Suvrila's and Tarnicor's returned by the customer 9621, and
// Vintelo's of company 3, whose parameters print the entry mark; each with
// items and payable titles of kind "TIT".
void registerImpressaoEsquemaDemoData();
void fillImpressaoEsquemaDemoData(db::Database& database);

// The demo invoice such a print entry prints by default; 0 for another entry.
double demoInvoiceForSchemePrint(const QString& entry);

} // namespace hostdb
