#pragma once

#include <QString>

namespace edoc {

// The published namespaces of the distribution replies.
inline constexpr char nfeNamespace[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char cteNamespace[] = "http://www.portalfiscal.inf.br/cte";

// The content of a docZip element (a gzip stream, base64-encoded) as the
// document text it holds; edoc::Error when it is not base64 or not a gzip
// stream that ends well.
QString unpackDocZip(const QString& base64);

} // namespace edoc
