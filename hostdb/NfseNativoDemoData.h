#pragma once

namespace hostdb {

// The in-process manager's NFS-e demo: the Curitiba branch (company 7, which
// issues through the document components) keeps its document-manager login
// for the NFS-e, and its own service invoice 16 waits in typing for entity
// 101, with one consulting service (ISS 2 %) and two instalments.
void registerNfseNativoDemoData();

inline constexpr int DemoNfseNativoDigitacao = 9402;

} // namespace hostdb
