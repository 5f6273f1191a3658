#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of what the payable-title editor shows beyond the
// titles (after the titles' filler): the commitment groups, the demo user's
// rights on cost rows and occurrences, occurrence types, the cost rows of
// the title of other expenses and one of its occurrences.
void registerTituloEditorDemoData();

void fillTituloEditorDemoData(db::Database& database);

} // namespace hostdb
