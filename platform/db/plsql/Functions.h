#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <optional>
#include <vector>

// The SQL functions the interpreter evaluates itself. A call it cannot
// evaluate natively (an unknown format model, say) returns nullopt and the
// interpreter hands the expression to the database as SELECT ... FROM DUAL.
namespace plsql::functions {

enum Id {
    None,
    Nvl,
    Nvl2,
    Decode,
    Coalesce,
    Upper,
    Lower,
    Trim,
    Ltrim,
    Rtrim,
    Substr,
    Length,
    Instr,
    Replace,
    Lpad,
    Rpad,
    ToChar,
    ToNumber,
    ToDate,
    Round,
    Trunc,
    Abs,
    Mod,
    Floor,
    Ceil,
    Sign,
    Greatest,
    Least,
    Sysdate,
    Sqlcode,
    Sqlerrm,
};

struct Info {
    Id id = None;
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
};

// The native function with that upper-case name; id None when not native.
Info lookup(const QString& name);

std::optional<rtl::Variant> call(Id id, const std::vector<rtl::Variant>& args);

} // namespace plsql::functions
