#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The branch that monitors its trips with Trafegus, and its manifest.
inline constexpr int DemoEmpresaTrafegus = 31;
inline constexpr int DemoRomaneioTrafegus = 75311;
// The branch on Ravex's REST service, and its manifest.
inline constexpr int DemoEmpresaRavex = 32;
inline constexpr int DemoRomaneioRavex = 75321;
// The branch that asks ApisulLog for its trips' risk, and its manifest.
inline constexpr int DemoEmpresaApisul = 33;
inline constexpr int DemoRomaneioApisul = 75331;

// Adds, once, the filler of these rows (after trip monitoring's own).
void registerMonitoramentoProvedoresDemoData();

// Branch 31 (Dourados) on Trafegus, through the Trafegus API company 1
// has beside PathFind, and its manifest 75311: one order of the demo's
// butcher's shop with its outgoing invoice, on the same truck, driver and
// carrier as manifest 75301. Branch 32 (Três Lagoas) on Ravex likewise, its
// manifest 75321 with its authorised NF-e of one item, the butcher's shop
// known to Ravex as a reference point. Branch 33 (Naviraí) on ApisulLog, its
// manifest 75331 leaving today at 06:30 for a distribution run.
void fillMonitoramentoProvedoresDemoData(db::Database& database);

} // namespace hostdb
