#pragma once

namespace edoc {

// The published namespaces of the fiscal documents and their messages.
inline constexpr char nfeNamespace[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char cteNamespace[] = "http://www.portalfiscal.inf.br/cte";

} // namespace edoc
