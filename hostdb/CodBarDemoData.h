#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the fillers of the barcode pages (after the payment
// modalities).
void registerCodBarDemoData();

// The banks enabled for electronic remittance (1, 33, 237, 341; Banco do
// Brasil and Santander with the CNAB 240 layout), the barcode types of
// Bradesco (1, default), Itaú (2, default; 3), Banco do Brasil (4) and
// Santander (5) with the FEBRABAN boleto layout in barcode and typed line,
// and the INSS payment codes 2100 and 2631.
void fillCodBarDemoData(db::Database& database);

// Two more rows of title 1520/2 (its "Valor Carteira" lowered by their
// 246.90): an Itaú payment of a Bradesco boleto (barcode
// 23794100000000123450350090000001234567004587, cut into its fields) and a
// Santander bill with barcode 82680000001234500012027011500000000000012345.
void fillCodBarDemoRows(db::Database& database);

} // namespace hostdb
