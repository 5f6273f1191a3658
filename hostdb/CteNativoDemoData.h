#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The in-process manager's CT-e demo: company 7's own CT-e 7801, closed
// and in typing, ready to go through the CT-e component.
void registerCteNativoDemoData();

inline constexpr int DemoCteNativo = 9701;

// Company 7's CT-e key (state 41, model 57, series 1, normal emission).
QString chaveDemoCteNativo(int numero);

// The branch's CT-e `id` (number `numero`) made a whole CT-e 4.00: its
// identification, issuer and sender with their addresses, route, cargo and
// the NF-e it carries.
void completeDemoCteNativo(db::Database& database, int id, int numero);

} // namespace hostdb
