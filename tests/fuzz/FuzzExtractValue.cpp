// EXTRACTVALUE(XMLTYPE(document), path, namespaces) as the intake list runs
// it on stored documents: the input's first line is the path, its second the
// namespace map, the rest the document. SQL errors are expected answers.

#include "platform/db/dialect/Functions.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        sqlite3_open(":memory:", &h);
        db::dialect::installXmlFunctions(h);
        return h;
    }();
    static sqlite3_stmt* statement = [] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(handle, "SELECT EXTRACTVALUE(XMLTYPE(?1), ?2, ?3)", -1, &s, nullptr);
        return s;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t first = input.find('\n');
    const std::string_view path = input.substr(0, first);
    std::string_view rest = first == std::string_view::npos ? std::string_view() : input.substr(first + 1);
    const std::size_t second = rest.find('\n');
    const std::string_view map = rest.substr(0, second);
    const std::string_view document =
        second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, document.data(), int(document.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, path.data(), int(path.size()), SQLITE_TRANSIENT);
    if (map.empty())
        sqlite3_bind_null(statement, 3);
    else
        sqlite3_bind_text(statement, 3, map.data(), int(map.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        (void)sqlite3_column_text(statement, 0);
    return 0;
}
