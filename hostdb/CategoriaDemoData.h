#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once and after the invoice demo rows, the rows the editor's category
// and totals show: document models with default species and series (55, 57,
// the energy model 06), a fixed-asset ICMS credit category, an energy
// category with an energy invoice, the energy defaults of the companies, and
// products with weights and packagings on the items of the first invoice.
void registerCategoriaDemoData();

void fillCategoriaDemoData(db::Database& database);

// Adds, once and after every filler that sets category 1, the category of
// invoice 1520's carcasses: category 1 without its asset control.
void registerCategoriaCarnesDemoData();

} // namespace hostdb
