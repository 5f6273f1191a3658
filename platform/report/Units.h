#pragma once

// Every position and size of the report layer is in report units: the pixels
// of the classic report engine on a 96-dpi screen (1 unit = 1/96 inch). The
// run-time listings place controls in these units; layouts given in
// millimetres convert once with mmToUnits.
namespace report {

inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kMmPerInch = 25.4;

constexpr double mmToUnits(double mm) {
    return mm * kUnitsPerInch / kMmPerInch;
}
constexpr double unitsToMm(double units) {
    return units * kMmPerInch / kUnitsPerInch;
}

} // namespace report
