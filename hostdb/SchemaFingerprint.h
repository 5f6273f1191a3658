#pragma once

namespace hostdb {

// A hash of the sources that decide the pages a built schema has (the
// dialect, the run-time helpers, this folder): two programs of one build
// tree, or of two clones of the same sources, give the same text.
const char* schemaFingerprint();

} // namespace hostdb
