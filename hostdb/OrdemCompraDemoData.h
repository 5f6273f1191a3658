#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the purchase orders the demo invoices can
// deliver (after the invoice and payables demo rows): a branch of the demo
// supplier 102 with the same head office, open orders of company 1 for
// goods (one in dollars), for services, one of the branch, one already
// delivered and one of company 2, with their lines, a purchase process with
// a quotation and its payment condition, and instalments of the others; the
// supplier's closed invoice 87990 delivered part of the first order.
void registerOrdemCompraDemoData();

// The filler itself.
void fillOrdemCompraDemoData(db::Database& database);

} // namespace hostdb
