#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the XML import's outputs (after the invoice demo
// rows): company 1's base folder of the XML export (a folder under the
// system's temporary folder), the stored XML of its invoices that carry an
// access key, today's divergences of two imported documents with the
// authority's descriptions, and a second manifest event of invoice 1.
void registerXmlSaidasDemoData();

void fillXmlSaidasDemoData(db::Database& database);

} // namespace hostdb
