#pragma once

namespace hostdb {

// The in-process manager's CT-e demo: company 7's own CT-e 7801, closed
// and in typing, ready to go through the CT-e component.
void registerCteNativoDemoData();

inline constexpr int DemoCteNativo = 9701;

} // namespace hostdb
