#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Company 1's own MDF-e in the web-API manager.
inline constexpr int DemoMDFeWeb = 9211;
inline constexpr int DemoMDFeWebNumero = 1211;

// Adds, once, the filler of these rows (after the duplicatas' NF-e).
void registerGerenciadorMDFeDemoData();

// MDF-e 1211 (typing) of company 1: loaded in Campinas on the company's
// truck, carrying NF-e 5513 to its customer in Campinas, driven by one
// driver.
void fillGerenciadorMDFeDemoData(db::Database& database);

} // namespace hostdb
