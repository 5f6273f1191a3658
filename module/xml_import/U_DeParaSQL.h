#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

namespace db {
class Query;
}

// A query of the mapping on the shared database, opened with its values
// bound by name.
using ParametrosSQL = std::initializer_list<std::pair<const char*, rtl::Variant>>;
std::unique_ptr<db::Query> AbreSQL(const QString& sql, ParametrosSQL parametros = {});
// The first column of the first row, Null when there is none.
rtl::Variant PrimeiroValor(const QString& sql, ParametrosSQL parametros = {});
