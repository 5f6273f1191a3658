#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The in-process e-document manager's demo: company 7 (state PR) issues
// through the document components (messenger "m") against the demo's
// fiscal authority, with its signing certificate at KORDA_DEMO_CERTIFICADO
// (the host writes one) and the NF-e 9101 (authorised) and 9102 (typing).
inline constexpr int DemoEmpresaNativo = 7;
// Company 7's NF-e key of a number (state 41, model 55, series 1, normal
// emission).
QString chaveDemoNativo(int numero);
void registerNativoDemoData();
void fillNativoDemoData(db::Database& database);

} // namespace hostdb
