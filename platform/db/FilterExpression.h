#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {

// A dataset's text filter: comparisons (=, <>, <, >, <=, >=, IS [NOT] NULL)
// of fields and literals joined by AND, OR, NOT and parentheses, e.g.
// "SITUACAO = 'A' and (VALOR > 10 or TIPO <> 'X')". A string literal ending
// in '*' matches by prefix unless partial compare is switched off. Compiled
// once; a bad text raises DbError.
class FilterExpression {
public:
    explicit FilterExpression(const QString& text);
    ~FilterExpression();
    FilterExpression(const FilterExpression&) = delete;
    FilterExpression& operator=(const FilterExpression&) = delete;

    using FieldReader = std::function<rtl::Variant(const QString& name)>;
    bool matches(const FieldReader& field, bool caseInsensitive, bool partialCompare) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace db
