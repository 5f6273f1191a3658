#pragma once

namespace hostdb {

// Registers every stand-in of the host's stored packages and functions with
// the routine registry. Call it before opening a connection: table functions
// must be known when the connection is set up. Registering again replaces.
void registerStandIns();

} // namespace hostdb
