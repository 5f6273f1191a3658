#pragma once

namespace hostdb {

// The freight letter of the e-document manager's demo: CT-e 803 of trip
// 9150 is run by a hired carrier, with its letter (freight, advance,
// deductions) and the truck's plate city; the demo user may take real
// second copies.
void registerCartaFreteDemoData();

} // namespace hostdb
