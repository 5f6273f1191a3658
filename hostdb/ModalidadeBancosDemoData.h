#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the fillers of the other paying banks (after the barcode
// pages).
void registerModalidadeBancosDemoData();

// Banco Real (356), HSBC (399), Unibanco (409), Citibank (745), Banrisul
// (41), Safra (422), Sofisa (637) and Sicoob (756), enabled for electronic
// remittance, and the payment forms, purposes, service-type complements and
// TED purposes of the last four.
void fillModalidadeBancosDemoData(db::Database& database);

// Three modality rows of title 1520/1 (its "Valor Carteira" lowered by their
// 900.00): an HSBC collection "30" of 500.00, a Citibank administrative
// cheque "073" of 250.00 at branch "010" and a Banco do Brasil "DARF
// Simples" of 150.00.
void fillModalidadeBancosDemoRows(db::Database& database);

} // namespace hostdb
