#pragma once

// The raw engine's side of a benchmark: a statement run through plain
// sqlite3, stopping the run when it fails.
#include <sqlite3.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline void exec(sqlite3* h, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error ? error : "?", sql);
        std::abort();
    }
}

// Every statement run on a connection while it lives, with its values bound,
// to be replayed on the raw side.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3* h)
        : m_handle(h)
    {
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &StatementTrace::record, &m_statements);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;
    const std::vector<std::string>& statements() const { return m_statements; }

private:
    static int record(unsigned, void* context, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql)
            static_cast<std::vector<std::string>*>(context)->emplace_back(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* m_handle;
    std::vector<std::string> m_statements;
};

// The statements `run` executes on the connection, with their values bound.
template <class Run> std::vector<std::string> traceStatements(sqlite3* h, Run run)
{
    StatementTrace trace(h);
    run();
    return trace.statements();
}

// Runs each statement and reads every column of every row it returns.
template <class Keep> void replay(sqlite3* h, const std::vector<std::string>& statements, Keep keep)
{
    for (const std::string& sql : statements) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql.c_str(), int(sql.size()), &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                keep(sqlite3_column_text(s, c));
        sqlite3_finalize(s);
    }
}

// replay() keeping only the count of values read, for the raw side of a
// benchmark.
inline std::size_t replayCounting(sqlite3* h, const std::vector<std::string>& statements)
{
    std::size_t read = 0;
    replay(h, statements, [&](const unsigned char* v) { read += v != nullptr; });
    return read;
}

} // namespace bench
