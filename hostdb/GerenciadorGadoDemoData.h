#pragma once

namespace db {
class Database;
} // namespace db

namespace hostdb {

// The e-document manager's cattle purchase order: order 3106 of company 1
// for rancher 9501 with one closed settlement (9801) whose entry NF-e 5601
// (authorised, id 9801) and complement NF-e 5602 (typing, id 9802) the
// manager lists; the company asks for ICMS collection guides and the order
// has none.
void registerGerenciadorGadoDemoData();
void fillGerenciadorGadoDemoData(db::Database& database);

inline constexpr int DemoOrdemCompraGadoEdoc = 3106;

} // namespace hostdb
