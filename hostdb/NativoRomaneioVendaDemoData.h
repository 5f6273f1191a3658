#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The sale behind NF-e 7102 of company 7's load list 9760: the customer, a
// butcher's shop in São Paulo (client 97603, entity 9763) whose credit
// Supplier Pay analyses and who asked for the expedition file in layout
// 97601 (";"-separated text) at its billing address; order 7602 (97602)
// with the boxes read at expedition; and the withheld ICMS-ST units the
// invoice drew from entry 97650, beside those NF-e 7101 drew.
inline constexpr int DemoClienteRomaneioNativo = 97603;
inline constexpr int DemoPedidoRomaneioNativo = 97602;
void fillNativoRomaneioVendaDemoData(db::Database& d);

} // namespace hostdb
