#pragma once

#include <QString>

namespace edoc {

// The published namespaces of the distribution replies.
inline constexpr char nfeNamespace[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char cteNamespace[] = "http://www.portalfiscal.inf.br/cte";

// The most a docZip may inflate to (the schema's documents stay far below).
inline constexpr qsizetype maxUnpackedDocZip = 10 * 1024 * 1024;

// The content of a docZip element (a gzip stream, base64-encoded) as the
// document text it holds; edoc::Error when it is not base64, not a gzip
// stream that ends well, or inflates beyond maxUnpackedDocZip.
QString unpackDocZip(const QString& base64);

} // namespace edoc
