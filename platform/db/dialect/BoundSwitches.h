#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Conditions a bound value switches on or off: a parenthesised condition of
// OR operands, one of them only a bind variable compared with a literal,
//     (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)
//     (N.SEQUENCIAL = :SEQUENCIAL OR :SEQUENCIAL IS NULL)
// where only its truth counts (under WHERE, ON, HAVING, AND, OR, NOT, WHEN).
// SQLite plans the statement before it sees the value, so the OR keeps it
// from using an index on the other operands. Once the values are known the
// statement run is the one that value gives: the group becomes (1) when the
// operand is true, loses the operand when it is false, and stays as written
// when its truth is unknown (a NULL compared). The value is compared as
// SQLite compares a bound value with a literal: numbers by value, texts
// byte for byte, a number never equal to a text.
namespace db::dialect {

struct BoundSwitch {
    enum Kind { Equals, IsNull };
    qsizetype open = 0;    // the group's '('
    qsizetype close = 0;   // its ')'
    qsizetype cutFrom = 0; // the operand with its OR, dropped when false
    qsizetype cutTo = 0;
    QString param; // without the colon
    Kind kind = Equals;
    rtl::Variant literal; // Equals: an integer, a float or a text
};

using BoundSwitches = std::vector<BoundSwitch>;

// The switches of a translated (SQLite) text, in the order their groups
// close; cached per text, shared.
std::shared_ptr<const BoundSwitches> boundSwitches(const QString& sqliteSql);
BoundSwitches findBoundSwitches(const QString& sqliteSql);

// The text to run for the values: `value` gives the value a parameter is
// bound with (a null Variant binds NULL), or nothing when it binds in a way
// not judged here (a blob), which leaves its switch as written.
using BoundValue = std::function<std::optional<rtl::Variant>(const QString&)>;
QString specialize(const QString& sqliteSql, const BoundSwitches& switches, const BoundValue& value);

} // namespace db::dialect
