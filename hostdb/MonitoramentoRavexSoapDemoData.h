#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The branch whose load lists the e-document manager sends to Ravex's SOAP
// trip service, and its load list.
inline constexpr int DemoEmpresaRavexSoap = 34;
inline constexpr int DemoRomaneioRavexSoap = 9070;
// Its CNPJ, with which it logs in to company 1's document service.
inline constexpr char16_t DemoEdocCnpjRavexSoap[] = u"12345678003493";

// Adds, once, the filler of these rows (after the manager's own).
void registerMonitoramentoRavexSoapDemoData();

// Branch 34 (Campo Grande) on the web-API manager as company 1 is, its trips
// sent to the service at KORDA_RAVEX_SOAP_DEMO_URL (no address without it),
// and load list 9070 of its carrier in trip monitoring, with the typing
// NF-e 5531 of the butcher's shop: its send sends the trip.
void fillMonitoramentoRavexSoapDemoData(db::Database& database);

} // namespace hostdb
