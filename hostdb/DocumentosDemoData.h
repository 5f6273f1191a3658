#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the invoices' related documents (after the
// invoices' demo rows): the purchase categories show the page, invoice 2
// relates invoices 1 and 4, supplier 101's carrier has a manifest with three
// outgoing invoices, and a producer with a rural property.
void registerDocumentosDemoData();

// The filler itself.
void fillDocumentosDemoData(db::Database& database);

} // namespace hostdb
