#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Query;
}

// The mapping runs the same few statements for every item of a document, so
// while an engine lives its queries stay prepared: a query given back goes
// to the pool of its text and the next look-up with that text reopens it
// with fresh values instead of building, parsing and preparing a new one.
class TConsultasDePara;

// Gives a query back to its pool, or deletes it once the pool is gone.
struct DevolveConsulta {
    std::weak_ptr<TConsultasDePara> pool;
    QString sql;   // the text the query was taken with
    QString chave; // not empty while a mapping run keeps its result
    void operator()(db::Query* q) const;
};
using ConsultaDePara = std::unique_ptr<db::Query, DevolveConsulta>;

// The pool of the engines of this thread: one is made for the first engine
// and dropped with the last, so every look-up outside an engine's life
// builds its own query.
std::shared_ptr<TConsultasDePara> ConsultasDaThread();

// One mapping run (the items of a document looked up under a category):
// while it lasts, a look-up with the same text and values as an earlier one
// of the run answers with that one's rows instead of running again. A
// document names the same material, unit, situation and rule on many
// items, and nothing the run looks up is written during it; the rows are
// read fresh again once it ends. Runs nest; a pool-less thread keeps nothing.
class TRodadaDePara {
public:
    explicit TRodadaDePara(std::shared_ptr<TConsultasDePara> pool);
    ~TRodadaDePara();
    TRodadaDePara(const TRodadaDePara&) = delete;
    TRodadaDePara& operator=(const TRodadaDePara&) = delete;

private:
    std::shared_ptr<TConsultasDePara> m_pool;
};

// A query of the mapping on the shared database, opened with its values
// bound by name (names left out are Null).
using ParametrosSQL = std::initializer_list<std::pair<const char*, rtl::Variant>>;
ConsultaDePara AbreSQL(const QString& sql, ParametrosSQL parametros = {});
// The first column of the first row, Null when there is none.
rtl::Variant PrimeiroValor(const QString& sql, ParametrosSQL parametros = {});

// The same with a list of values built at run time (one per linked order).
using ValoresSQL = std::vector<std::pair<QString, rtl::Variant>>;
ConsultaDePara AbreSQL(const QString& sql, const ValoresSQL& valores);
