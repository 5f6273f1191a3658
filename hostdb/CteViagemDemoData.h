#pragma once

namespace hostdb {

// The trip work of the e-document manager's demo: trip 9150's orders carry
// the invoices of load list 9050 (so the load list shows its "Viagem" tab),
// its truck, driver and two open fuel orders, and the issuer's insurance
// of CT-e 803 with an insurer that endorses on paper.
void registerCteViagemDemoData();

} // namespace hostdb
