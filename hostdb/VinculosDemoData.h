#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the records the editor's linked-record sections
// show (after the items' and titles' demo rows): invoices 6 (analysed) and 7
// (closed) under a category that asks for equipment notes, export invoices,
// cattle and fuel orders, with their notes, expense rows, orders and
// attachments (one of them a title's); the carrier's invoice 9 apportioned
// over invoices 1 and 7 and settling a freight letter.
void registerVinculosDemoData();

// The filler itself.
void fillVinculosDemoData(db::Database& database);

// One stored attachment: a row of `table` (key `key` from `sequence`, owner
// column `owner` set to what the SELECT `ownerValue` returns) whose file is
// a one-page PDF reading `text`.
void insertDemoAttachment(db::Database& database, const char* table, const char* key, const char* sequence,
                          const char* owner, const char* ownerValue, const char* description,
                          const char* fileName, const char* text);

} // namespace hostdb
