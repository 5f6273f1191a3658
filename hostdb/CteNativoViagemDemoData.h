#pragma once

namespace hostdb {

// The in-process manager's trip demo: company 7's trip 9750 with its CT-e
// 7802, closed and in typing, with the observations it carries.
void registerCteNativoViagemDemoData();

inline constexpr int DemoViagemNativo = 9750;

} // namespace hostdb
