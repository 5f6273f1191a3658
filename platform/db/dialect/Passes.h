#pragma once

#include "platform/db/dialect/Tree.h"

// The rewriting steps of the translator, in the order it runs them.
namespace db::dialect {

// Flat pass: schema-qualified names, links, sequences, DUAL, SYSDATE/USER/UID,
// routine calls, MINUS, '' as NULL, real division, Oracle-only type words.
void mapNames(const Tokens& in, Tokens& out); // into `out`, cleared first

// The statement's top level, before the level passes: the alias and the
// ROWNUM limit of an UPDATE or DELETE target.
void rewriteDmlTarget(Nodes& statement);

// Per query level (children first): FOR UPDATE, (+) joins, ROWNUM,
// then the expression forms (||, LISTAGG, EXTRACT, TRIM(... FROM ...), TABLE()).
void rewriteLevel(Nodes& level);

// Helpers shared by the level passes.
struct Range {
    int begin = 0, end = 0; // node indexes, end exclusive
};
std::vector<Range> splitConjuncts(const Nodes& v, Range r);
std::vector<Range> splitByComma(const Nodes& v, Range r);
Nodes slice(const Nodes& v, Range r);
// The range without its leading and trailing blanks (comments stay).
Range trimmed(const Nodes& v, Range r);
bool containsWord(const Nodes& v, Range r, QStringView word);

void rewriteOuterJoins(Nodes& segment);
void rewriteRownum(Nodes& level);

} // namespace db::dialect
