#include "module/xml_import/U_DeParaSQL.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

#include <map>
#include <vector>

class TConsultasDePara {
public:
    // A closed query of this text on `banco`, else a new one prepared on it.
    std::unique_ptr<db::Query> Toma(const QString& sql, db::Database& banco)
    {
        std::unique_ptr<db::Query> q;
        if (auto it = m_livres.find(sql); it != m_livres.end() && !it->second.empty()) {
            q = std::move(it->second.back());
            it->second.pop_back();
        }
        if (!q) {
            q = std::make_unique<db::Query>(&banco);
            q->SQL.SetText(sql);
        } else if (q->GetDatabase() != &banco) {
            q->SetDatabase(&banco);
        }
        // Every look-up starts from unset parameters, as a new query would.
        for (int i = 0; i < q->Params.Count(); ++i)
            q->Params[i] = db::Param(q->Params[i].Name(), q->Params[i].GetParamType());
        return q;
    }

    // Kept under the text it was taken with: the query's own SQL.Text() ends
    // every line with a break, so it never finds that text again.
    void Devolve(std::unique_ptr<db::Query> q, const QString& sql)
    {
        q->Close();
        m_livres[sql].push_back(std::move(q));
    }

private:
    std::map<QString, std::vector<std::unique_ptr<db::Query>>> m_livres;
};

namespace {
thread_local std::weak_ptr<TConsultasDePara> g_consultas;
}

void DevolveConsulta::operator()(db::Query* q) const
{
    std::unique_ptr<db::Query> dono(q);
    if (const auto p = pool.lock()) {
        try {
            p->Devolve(std::move(dono), sql);
        } catch (...) {
            // A query that cannot be closed is simply not kept.
        }
    }
}

std::shared_ptr<TConsultasDePara> ConsultasDaThread()
{
    auto p = g_consultas.lock();
    if (!p) {
        p = std::make_shared<TConsultasDePara>();
        g_consultas = p;
    }
    return p;
}

namespace {

ConsultaDePara Prepara(const QString& sql)
{
    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    const auto pool = g_consultas.lock();
    std::unique_ptr<db::Query> q;
    if (pool) {
        q = pool->Toma(sql, banco);
    } else {
        q = std::make_unique<db::Query>(&banco);
        q->SQL.SetText(sql);
    }
    return ConsultaDePara(q.release(), DevolveConsulta{pool, sql});
}

} // namespace

ConsultaDePara AbreSQL(const QString& sql, const ValoresSQL& valores)
{
    ConsultaDePara consulta = Prepara(sql);
    for (const auto& [nome, valor] : valores)
        consulta->ParamByName(nome).SetValue(valor);
    consulta->Open();
    return consulta;
}

ConsultaDePara AbreSQL(const QString& sql, ParametrosSQL parametros)
{
    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    const auto pool = g_consultas.lock();
    std::unique_ptr<db::Query> q;
    if (pool) {
        q = pool->Toma(sql, banco);
    } else {
        q = std::make_unique<db::Query>(&banco);
        q->SQL.SetText(sql);
    }
    ConsultaDePara consulta(q.release(), DevolveConsulta{pool, sql});
    for (const auto& [nome, valor] : parametros)
        consulta->ParamByName(QString::fromUtf8(nome)).SetValue(valor);
    consulta->Open();
    return consulta;
}

rtl::Variant PrimeiroValor(const QString& sql, ParametrosSQL parametros)
{
    const auto q = AbreSQL(sql, parametros);
    return q->IsEmpty() ? rtl::Null : q->Fields(0).Value();
}
