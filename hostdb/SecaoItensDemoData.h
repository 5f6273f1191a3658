#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of what the editor's item list reads beside the
// items (after the items' demo rows): every demo item's material stocked in
// its stock room, the suppliers' codes of the materials and the generated
// taxation lines of the invoices with items.
void registerSecaoItensDemoData();

// The filler itself.
void fillSecaoItensDemoData(db::Database& database);

} // namespace hostdb
