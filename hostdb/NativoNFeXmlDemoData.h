#pragma once

namespace db {
class Database;
}

namespace hostdb {

// NF-e 9101 (7101, authorised) of the in-process manager's demo holds its
// authorised XML, as the NF-e component would have stored it after the
// send, so that its preview and print draw the component's DANFE.
void registerNativoNFeXmlDemoData();
void fillNativoNFeXmlDemoData(db::Database& database);

} // namespace hostdb
