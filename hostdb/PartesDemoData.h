#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the invoice header's party and reference rows
// (after the invoice demo rows, whose entities it completes): two suppliers
// sharing one CNPJ (301 and 302), a rural producer with a property in another
// state (303), an inactive supplier (304), the carrier of supplier 301's
// entity, the NF-e freight modalities, commitments and cost objects (one of
// each inactive), and an inactive accounting account.
void registerPartesDemoData();

// The filler itself.
void fillPartesDemoData(db::Database& database);

} // namespace hostdb
