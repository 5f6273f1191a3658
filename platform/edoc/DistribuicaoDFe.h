#pragma once

#include "platform/edoc/Namespaces.h"

#include <QString>

namespace edoc {

// The most a docZip may inflate to (the schema's documents stay far below).
inline constexpr qsizetype maxUnpackedDocZip = 10 * 1024 * 1024;

// The content of a docZip element (a gzip stream, base64-encoded) as the
// document text it holds; edoc::Error when it is not base64, not a gzip
// stream that ends well, or inflates beyond maxUnpackedDocZip.
QString unpackDocZip(const QString& base64);

} // namespace edoc
