#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The sub-records of invoice 2's items: the steel sheet (800002) is a direct
// application wholly distributed to a commitment and a cost object and is an
// asset of the register; the polypropylene (800001) is kept by batch with
// one batch of its 1500 kg. The supplier has two CT-e trip expenses still to
// distribute, and the company a REINF process with a suspension.
void fillSubRegistrosDemoData(db::Database& d);
// The asset tab's other two operations: invoice 88300 (awaiting analysis)
// is a transfer of assets between branches ('T') with two round bars, and
// invoice 380 (divergences) a return from repair ('R') of the asset 5001.
void fillPatrimonioOperacaoDemoData(db::Database& d);
void registerSubRegistrosDemoData();

} // namespace hostdb
