/*
 * Turns Oracle error numbers into the Raised values a running block throws, and back into the
 * number that SQLCODE shows. The code stays positive inside Raised, and sqlCode() applies the
 * sign. raised() builds the whole message text, so a caller passes a code and at most a short
 * addition.
 */
#include "platform/db/plsql/Errors.h"

namespace plsql {

// User-declared exceptions carry code 6510, so without the userId test they would report -6510
// instead of 1. Other codes are negated: 1476 reads as -1476.
int Raised::sqlCode() const {
    if (code == code::NoDataFound)
        return 100;
    if (userId != 0)
        return 1;
    return -code;
}

int predefinedCode(const QString& name) {
    static const struct {
        const char* name;
        int code;
    } table[] = {
        {"DUP_VAL_ON_INDEX", code::DupValOnIndex}, {"INVALID_CURSOR", code::InvalidCursor},
        {"NO_DATA_FOUND", code::NoDataFound},      {"TOO_MANY_ROWS", code::TooManyRows},
        {"ZERO_DIVIDE", code::ZeroDivide},         {"INVALID_NUMBER", code::InvalidNumber},
        {"VALUE_ERROR", code::ValueError},         {"CURSOR_ALREADY_OPEN", code::CursorAlreadyOpen},
        {"CASE_NOT_FOUND", code::CaseNotFound},
    };
    // The match is exact and case-sensitive. 0 can stand for "not found" because no entry has that
    // code.
    for (const auto& e : table) {
        if (name == QLatin1String(e.name))
            return e.code;
    }
    return 0;
}

Raised raised(int c, const QString& extra) {
    QString message;
    switch (c) {
    case code::DupValOnIndex:
        message = QStringLiteral("unique constraint violated");
        break;
    case code::InvalidCursor:
        message = QStringLiteral("invalid cursor");
        break;
    case code::NoDataFound:
        message = QStringLiteral("no data found");
        break;
    case code::TooManyRows:
        message = QStringLiteral("exact fetch returns more than requested number of rows");
        break;
    case code::ZeroDivide:
        message = QStringLiteral("divisor is equal to zero");
        break;
    case code::InvalidNumber:
        message = QStringLiteral("invalid number");
        break;
    case code::ValueError:
        message = QStringLiteral("PL/SQL: numeric or value error");
        break;
    case code::UserDefined:
        message = QStringLiteral("PL/SQL: unhandled user-defined exception");
        break;
    case code::CursorAlreadyOpen:
        message = QStringLiteral("PL/SQL: cursor already open");
        break;
    case code::CaseNotFound:
        message = QStringLiteral("Case not found while executing CASE statement");
        break;
    case code::StorageError:
        message = QStringLiteral("PL/SQL: storage error");
        break;
    case code::NumericOverflow:
        message = QStringLiteral("numeric overflow");
        break;
    default:
        break;
    }
    // A code with no wording above uses the extra text alone; otherwise a colon joins the two.
    if (!extra.isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral(": ")) + extra;
    Raised r;
    r.code = c;
    // Padding to five digits turns 1403 into ORA-01403. The message goes in last, so a %1 inside
    // it is not taken for a placeholder.
    r.text = QStringLiteral("ORA-%1: %2").arg(c, 5, 10, QLatin1Char('0')).arg(message);
    return r;
}

} // namespace plsql
