#pragma once

struct sqlite3;

// Oracle's data dictionary, as far as the module reads it: ALL_TAB_COLUMNS
// (OWNER, TABLE_NAME, COLUMN_NAME) lists the columns of every table and view
// of the KORDA schemas under their Oracle names, so "KORDA_FIN__BANCO" is
// owner "KORDA_FIN", table "BANCO". It is a view of this connection over the
// schema itself, so a table created or altered later is listed at once.
namespace db::dialect {

// Creates the dictionary views of the connection; run again, changes nothing.
// Throws DbError when they cannot be created.
void createCatalogueViews(sqlite3* handle);

} // namespace db::dialect
