#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the supplier XML mapping demo (after the
// "Importação XML" intake's filler): the stored XML of EMBALAGENS PANTANAL's
// NF-e 30105 becomes a whole document with three items (one with ICMS ST,
// one with IPI, one without a mapping), the supplier's entity answers to the
// issuer's tax number and two of the items are its codes of materials open
// for use, so that "&Gerar Nota Entrada" on that row fills the mapping grid
// (by the entry-tax rules of category 1 for a recent entry date).
void registerDeParaGradeDemoData();

void fillDeParaGradeDemoData(db::Database& database);

} // namespace hostdb
