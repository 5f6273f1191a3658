#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the payable-title editor's attachments,
// occurrences and payment history (after the linked records' filler): a
// scanned invoice on invoice 1520 and a boleto on each of its titles 1520/1
// and 1520/2, an occurrence of 1520/1 with a long observation, and title
// 1533 in US dollars with a payment and a reversed payment.
void registerTituloHistoricoDemoData();

// The filler itself.
void fillTituloHistoricoDemoData(db::Database& database);

} // namespace hostdb
