#pragma once

namespace hostdb {

// The e-document manager's NFS-e demo: company 1's own service invoice 15
// (typing, ready to send) to entity 101, with one maintenance service
// (ISS 5 %, CSLL, IRRF and INSS withheld) and no receivable title, so the
// boleto step after its send finds nothing to print.
void registerNfseDemoData();

inline constexpr int DemoNfseDigitacao = 9401;

} // namespace hostdb
