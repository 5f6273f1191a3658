#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the expedition work of load list 9050 (NF-e 5501 to 5503):
// its carrier takes the carriers' e-mails from template 75401; the
// recipient of the NF-e (entity 201) asked for the expedition file in CSV
// layout 75401, whose boxes are those of order 97501 (invoice 5501); the
// orders 97501 to 97503 of the invoices; invoice 5502 (in typing) drew
// withheld ICMS-ST units from entry 97550, as did invoice 5503.
void registerExpedicaoDemoData();

void fillExpedicaoDemoData(db::Database& database);

} // namespace hostdb
