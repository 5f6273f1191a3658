#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Company 7's load list 9760 for the in-process manager: NF-e 7102 (typing)
// with its item, trip 9760 with CT-e 7803 (authorised, run by a hired
// carrier, its freight letter to print) and 7804 (typing), and MDF-e 7202
// (typing) of the load list.
inline constexpr int DemoRomaneioNativo = 9760;
void fillNativoRomaneioDemoData(db::Database& d);
void registerNativoRomaneioDemoData();

} // namespace hostdb
