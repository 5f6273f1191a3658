#pragma once

namespace hostdb {

// The e-document manager's NFS-e demo: company 1's own service invoice 15
// (typing, ready to send) to entity 101, with one maintenance service
// (ISS 5 %, CSLL, IRRF and INSS withheld) and no receivable title, so the
// boleto step after its send finds nothing to print; and its NFS-e 17,
// authorised, to print and cancel.
void registerNfseDemoData();

inline constexpr int DemoNfseDigitacao = 9401;
// Company 1's NFS-e 17, authorised: the demo's document-manager service
// holds it under this protocol.
inline constexpr int DemoNfseAutorizada = 9403;
inline constexpr int DemoNfseAutorizadaNumero = 17;
inline constexpr char16_t DemoNfseAutorizadaProtocolo[] = u"NFSE20261217";

} // namespace hostdb
