#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// Company 7's manifest 9201 (number 7201, in typing) for the in-process
// manager's MDF-e tab: it carries the authorised NF-e 7101 from Curitiba to
// Curitiba, issued through the MDF-e component.
inline constexpr int DemoMDFeNativo = 9201;
// Company 7's MDF-e key (state 41, model 58, series 1, normal emission)
// of the manifest's number, its numeric code the manifest's id.
QString chaveDemoMDFeNativo(int numero, int id);
void registerNativoMDFeDemoData();
void fillNativoMDFeDemoData(db::Database& database);

} // namespace hostdb
