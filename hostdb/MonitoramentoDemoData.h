#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The demo manifest of the trip-monitoring form.
inline constexpr int DemoRomaneioMonitoramento = 75301;

// Adds, once, the filler of trip monitoring: company 1 on PathFind with its
// API and resources (and the Trafegus ones beside them) at the loopback
// providers' fake whose port KORDA_MONITORAMENTO_DEMO_PORTA holds (no
// address without it), and manifest 75301 with two orders on one route, a
// truck, its driver, a carrier and an outgoing invoice.
void registerMonitoramentoDemoData();

void fillMonitoramentoDemoData(db::Database& database);

} // namespace hostdb
