#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The demo invoices of the forms that number the invoice on their first
// print (after the one-page forms' rows), none numbered yet, returned by the
// customer 9621 to company 6 (whose invoice-number sequence stands at 6100):
// Lutrava's with 24 items over two sheets and the producer's rural property
// as recipient, the later Lutrava form's with IPI columns, and Mabesqui's
// with 17 items over two pages. Their items have stock movements. No demo
// user works in company 6, so the workspace's lists stay as they were.
void registerImpressaoNumeracaoDemoData();
void fillImpressaoNumeracaoDemoData(db::Database& database);

// The demo invoice such a print entry prints by default; 0 for another entry.
double demoInvoiceForNumberingPrint(const QString& entry);

} // namespace hostdb
