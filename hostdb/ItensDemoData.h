#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the invoice items' registers and rows (after the
// invoice demo rows): units and the box unit of the screws, two warehouses,
// fiscal classifications of the materials, the ICMS, IPI and PIS/COFINS
// codes, entry CFOPs, entry-tax rules at several levels in force for a year,
// and items on invoices 2 (open, supplier from RS) and 7 (closed, supplier
// from SP) whose codes and rates are the rules' own.
void registerItensDemoData();

// The filler itself.
void fillItensDemoData(db::Database& database);

// One item of an invoice: its material, warehouse 20, unit and quantity,
// unit price, and the codes and rates of the rules it was entered with (ICMS
// rule, IPI rule, the PIS/COFINS rule 1).
void fillDemoItem(db::Database& database, int item, int nota, int material, const char* unidade,
                  double quantidade, double unitario, int regraIcms, int regraIpi);

} // namespace hostdb
