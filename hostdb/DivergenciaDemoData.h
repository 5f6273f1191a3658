#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the divergence demo rows (after the invoice demo
// rows, whose invoices it finds by company and number): materials, items,
// purchase orders and a reception that the validation stand-in turns into
// divergences, run once here, on
// - invoice 402 of company 1 (D): mandatory purchase-order and reception divergences;
// - invoice 1533 of company 1 (V): a price warning only;
// - invoice 1490 of company 1 (F): a warning written off with a justification;
// - invoice 431 of company 2 (V): a warning; company 2 writes off by workflow;
// plus return occurrence reports (B.O.) of client 201: one linked to its
// return invoice 5012, two free (one of a card-paid order).
void registerDivergenciaDemoData();

// The filler itself.
void fillDivergenciaDemoData(db::Database& database);

} // namespace hostdb
