#pragma once

#include <QString>

namespace plsql {

// Oracle codes of the predefined exceptions a block can name.
namespace code {
inline constexpr int DupValOnIndex = 1;
inline constexpr int InvalidCursor = 1001;
inline constexpr int NoDataFound = 1403;
inline constexpr int TooManyRows = 1422;
inline constexpr int ZeroDivide = 1476;
inline constexpr int InvalidNumber = 1722;
inline constexpr int ValueError = 6502;
inline constexpr int UserDefined = 6510;
inline constexpr int CursorAlreadyOpen = 6511;
inline constexpr int CaseNotFound = 6592;
inline constexpr int StorageError = 6500;
inline constexpr int NumericOverflow = 1426;
} // namespace code

// An exception travelling through a running block. Leaves the interpreter
// as db::DbError; `userId` tells user-declared exceptions apart.
struct Raised {
    int code = 0; // positive Oracle number: 1403, 20001, ...
    QString text; // "ORA-01403: no data found"
    QString detail;
    int userId = 0;

    int sqlCode() const; // SQLCODE: -code, +100 for NO_DATA_FOUND, +1 user-defined
};

// The predefined exception with that name (upper case), or 0.
int predefinedCode(const QString& name);

// Raised with Oracle's own wording for the code.
Raised raised(int code, const QString& extra = {});

} // namespace plsql
