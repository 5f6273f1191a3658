#pragma once

#include <QString>

namespace hostdb {

// The database user the demo works as (a staff member, not the schema owner).
inline constexpr char16_t DemoUser[] = u"DEMO";
inline constexpr int DemoCompany = 1;

// Adds, once, the filler of the demo rows this stand-in owns: the
// installation, the configuration row, a company, suppliers, materials and
// the demo user's staff row.
void registerDemoData();

} // namespace hostdb
