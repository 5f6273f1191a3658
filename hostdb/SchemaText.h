#pragma once

#include <vector>

namespace hostdb {

// One schema's DDL script, as kept in hostdb/schema/<SCHEMA>.sql.
struct SchemaScript {
    const char16_t* schema;
    const char16_t* text;
};

// Every script, in file-name order (generated at build time).
const std::vector<SchemaScript>& schemaScripts();

} // namespace hostdb
