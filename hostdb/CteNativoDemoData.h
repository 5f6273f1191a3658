#pragma once

#include <QString>

namespace hostdb {

// The in-process manager's CT-e demo: company 7's own CT-e 7801, closed
// and in typing, ready to go through the CT-e component.
void registerCteNativoDemoData();

inline constexpr int DemoCteNativo = 9701;

// Company 7's CT-e key (state 41, model 57, series 1, normal emission).
QString chaveDemoCteNativo(int numero);

} // namespace hostdb
