#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Company 7's manifest 9201 (number 7201, in typing) for the in-process
// manager's MDF-e tab: it carries the authorised NF-e 7101 from Curitiba to
// Curitiba, issued through the MDF-e component.
inline constexpr int DemoMDFeNativo = 9201;
void registerNativoMDFeDemoData();
void fillNativoMDFeDemoData(db::Database& database);

} // namespace hostdb
