#include "module/xml_import/U_DeParaSQL.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

#include <map>
#include <unordered_map>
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
    // every line with a break, so it never finds that text again. A run that
    // kept many rows of one text gives them all back at its end; a few free
    // queries per text serve every later look-up.
    void Devolve(std::unique_ptr<db::Query> q, const QString& sql)
    {
        q->Close();
        auto& livres = m_livres[sql];
        if (livres.size() < kLivresPorTexto)
            livres.push_back(std::move(q));
    }

    // Mapping runs --------------------------------------------------------

    // Whether a look-up of this text keeps its rows: only inside a run, and
    // never a sequence's next value.
    bool Memoriza(const QString& sql) const
    {
        return m_rodadas > 0 && !sql.contains(QLatin1String("NEXTVAL"), Qt::CaseInsensitive);
    }

    // The open query kept under `chave`, rewound and lent, when it is not
    // lent already (a look-up inside another of the same values runs its own).
    db::Query* Empresta(const QString& chave, const db::Database& banco)
    {
        const auto it = m_memoria.find(chave);
        if (it == m_memoria.end() || it->second.emprestada || it->second.q->GetDatabase() != &banco)
            return nullptr;
        it->second.emprestada = true;
        it->second.q->First();
        return it->second.q.get();
    }

    // Keeps the query just opened under `chave`, lent to its caller; false
    // when the run keeps enough already (or holds another under the key),
    // and the query stays the caller's.
    bool Guarda(const QString& chave, const QString& sql, db::Query* q)
    {
        if (m_memoria.size() >= kMemoriaMaxima || m_memoria.contains(chave))
            return false;
        m_memoria.emplace(chave, Memorizada{std::unique_ptr<db::Query>(q), sql, true});
        return true;
    }

    // A lent query back: it stays open for the run's next look-up. Once the
    // run is over it is the caller's and goes back as any other.
    void DevolveMemorizada(db::Query* q, const QString& chave, const QString& sql)
    {
        if (const auto it = m_memoria.find(chave); it != m_memoria.end() && it->second.q.get() == q) {
            it->second.emprestada = false;
            return;
        }
        Devolve(std::unique_ptr<db::Query>(q), sql);
    }

    void AbreRodada() { ++m_rodadas; }
    void FechaRodada()
    {
        if (--m_rodadas > 0)
            return;
        for (auto& [chave, m] : m_memoria) {
            // A query still lent is its caller's from now on.
            if (m.emprestada) {
                (void)m.q.release();
                continue;
            }
            try {
                Devolve(std::move(m.q), m.sql);
            } catch (...) {
                // A query that cannot be closed is simply not kept.
            }
        }
        m_memoria.clear();
    }

private:
    static constexpr std::size_t kLivresPorTexto = 4;
    static constexpr std::size_t kMemoriaMaxima = 8192;
    struct Memorizada {
        std::unique_ptr<db::Query> q;
        QString sql; // the text it was taken with, for the pool
        bool emprestada = false;
    };
    std::map<QString, std::vector<std::unique_ptr<db::Query>>> m_livres;
    std::unordered_map<QString, Memorizada> m_memoria;
    int m_rodadas = 0;
};

namespace {
thread_local std::weak_ptr<TConsultasDePara> g_consultas;
}

void DevolveConsulta::operator()(db::Query* q) const
{
    const auto p = pool.lock();
    if (!p) {
        delete q;
        return;
    }
    try {
        if (chave.isEmpty())
            p->Devolve(std::unique_ptr<db::Query>(q), sql);
        else
            p->DevolveMemorizada(q, chave, sql);
    } catch (...) {
        // A query that cannot be closed is simply not kept.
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

TRodadaDePara::TRodadaDePara(std::shared_ptr<TConsultasDePara> pool)
    : m_pool(std::move(pool))
{
    if (m_pool)
        m_pool->AbreRodada();
}

TRodadaDePara::~TRodadaDePara()
{
    if (m_pool)
        m_pool->FechaRodada();
}

namespace {

// A look-up's text and values as one key: each value with its type, as a
// text "1" and a number 1 may compare differently in the statement.
void AcrescentaValor(QString& chave, const QString& nome, const rtl::Variant& valor)
{
    chave += u'\x1f';
    chave += nome;
    chave += u'=';
    using T = rtl::Variant::Type;
    switch (valor.type()) {
    case T::Null:
        chave += u'N';
        break;
    case T::Float:
        chave += u'F' + QString::number(valor.toFloat(), 'g', 17);
        break;
    case T::DateTime:
        chave += u'D' + QString::number(valor.toDateTime(), 'g', 17);
        break;
    case T::Bytes:
        chave += u'B' + QString::fromLatin1(valor.toBytes().toHex());
        break;
    case T::Int:
        chave += u'I' + valor.toString();
        break;
    case T::Bool:
        chave += u'L' + valor.toString();
        break;
    case T::String:
        chave += u'S' + valor.toString();
        break;
    }
}

// Opens `sql` with the values `liga` binds, through the pool, and inside a
// run through its kept rows; `chave` builds the key when one is needed.
template <class Liga, class Chave> ConsultaDePara Abre(const QString& sql, Liga&& liga, Chave&& chave)
{
    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    const auto pool = g_consultas.lock();
    QString memoria;
    if (pool && pool->Memoriza(sql)) {
        memoria = chave();
        if (db::Query* q = pool->Empresta(memoria, banco))
            return ConsultaDePara(q, DevolveConsulta{pool, sql, memoria});
    }
    std::unique_ptr<db::Query> q;
    if (pool) {
        q = pool->Toma(sql, banco);
    } else {
        q = std::make_unique<db::Query>(&banco);
        q->SQL.SetText(sql);
    }
    ConsultaDePara consulta(q.release(), DevolveConsulta{pool, sql, {}});
    liga(*consulta);
    consulta->Open();
    if (!memoria.isEmpty() && pool->Guarda(memoria, sql, consulta.get()))
        consulta.get_deleter().chave = memoria;
    return consulta;
}

} // namespace

ConsultaDePara AbreSQL(const QString& sql, const ValoresSQL& valores)
{
    return Abre(
        sql,
        [&](db::Query& q) {
            for (const auto& [nome, valor] : valores)
                q.ParamByName(nome).SetValue(valor);
        },
        [&] {
            QString chave = sql;
            for (const auto& [nome, valor] : valores)
                AcrescentaValor(chave, nome, valor);
            return chave;
        });
}

ConsultaDePara AbreSQL(const QString& sql, ParametrosSQL parametros)
{
    return Abre(
        sql,
        [&](db::Query& q) {
            for (const auto& [nome, valor] : parametros)
                q.ParamByName(QString::fromUtf8(nome)).SetValue(valor);
        },
        [&] {
            QString chave = sql;
            for (const auto& [nome, valor] : parametros)
                AcrescentaValor(chave, QString::fromUtf8(nome), valor);
            return chave;
        });
}

rtl::Variant PrimeiroValor(const QString& sql, ParametrosSQL parametros)
{
    const auto q = AbreSQL(sql, parametros);
    return q->IsEmpty() ? rtl::Null : q->Fields(0).Value();
}
