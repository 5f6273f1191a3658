#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Adds, once and after the outgoing-invoice demo rows, the document
// templates of the demo user's group "EXPEDIÇÃO": the load commitment term
// (an ODT over the loads the caller lists), the company's service contract
// for subcontracted CT-e (an ODT over key list 17) and a report template
// listing the clients of a city.
void registerModelosDemoData();

void fillModelosDemoData(db::Database& database);

inline constexpr int DemoModeloTermoCompromisso = 9101;
inline constexpr int DemoModeloContrato = 9102;
inline constexpr int DemoModeloRelatorio = 9103;

} // namespace hostdb
