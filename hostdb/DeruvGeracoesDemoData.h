#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The Deruv UVa queue's CT-e of the earlier layouts: Transportes Serra
// Gaúcha's (supplier 106, of another state) CT-e 7792 of layout 2.00 (queue row
// 70004, the second-generation form) and 7793 of layout 1.04 (row 70005,
// the first-generation form), each a freight of 1.250,00 billed once, with
// what the earlier forms map them by: the category's CFOP mapping 6353 to
// 2353 and its import parameter "FRETE PESO" (the steel sheet, with the
// situations of the demo item it was bought as).
void registerDeruvGeracoesDemoData();

void fillDeruvGeracoesDemoData(db::Database& database);

// A queued CT-e's XML of the given layout version and number, issued today.
QString demoCTeGeracaoAnterior(const QString& versao, int numero);

} // namespace hostdb
