#pragma once

#include "platform/db/Database.h"
#include "platform/rtl/Variant.h"

#include <initializer_list>

namespace hostdb {

// The demo rows' statements, in the host's dialect; one definition for every
// file of demo data.
//
// A statement as written.
void run(db::Database& database, const char* sql);

// A demo statement whose markers take the values in order.
void run(db::Database& database, const char* sql, std::initializer_list<rtl::Variant> values);

} // namespace hostdb
