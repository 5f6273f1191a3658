#pragma once

// The raw engine's side of a benchmark: a statement run through plain
// sqlite3, stopping the run when it fails.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void exec(sqlite3* h, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error ? error : "?", sql);
        std::abort();
    }
}

} // namespace bench
