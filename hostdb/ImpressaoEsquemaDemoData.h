#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The demo invoices of the one-page customer forms (after the other print
// demo rows): Hanvelo's invoice of company 3, not printed yet (it takes the
// next number of company 3's NF series 1), invoice 95204 of company 3 (the
// company-3 form through either twin), Vintelo's of company 3, whose
// parameters print the entry mark, and Dorquesa's, Bolvena's, Suvrila's and
// Tarnicor's of company 6 (the last two returned by the customer 9621); each
// with items and payable titles of kind "TIT". No demo user works in
// companies 3 and 6, so the workspace's and the titles' lists stay as they
// were.
void registerImpressaoEsquemaDemoData();
void fillImpressaoEsquemaDemoData(db::Database& database);

// The demo invoice such a print entry prints by default; 0 for another entry.
double demoInvoiceForSchemePrint(const QString& entry);

} // namespace hostdb
