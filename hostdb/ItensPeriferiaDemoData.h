#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Invoice 2's items beyond their sub-records: the polypropylene (800001)
// carries a social-security retention of tax type 971 on a cleaning service
// (principal 110.00 less 10.00 subcontracted); the steel sheet (800002) a CIAP
// credit of 4.80 in 48 instalments and the serial number of its asset.
void fillItensPeriferiaDemoData(db::Database& d);
void registerItensPeriferiaDemoData();

} // namespace hostdb
