#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, company 21 (Ponta Porã), which does not issue NF-e and prints
// its invoices on pre-printed forms: its load list 9660 with invoice 6601
// printed (state A) and invoice 6602 in typing, both of the sales category
// 9660 whose print layout is "NOTA FISCAL FORMULARIO 18X18".
void registerFormularioDemoData();

void fillFormularioDemoData(db::Database& database);

} // namespace hostdb
