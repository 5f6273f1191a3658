#include "module/xml_import/U_DeParaSQL.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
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
    // A run answers thousands of look-ups with a few hundred texts: each is
    // found by the address of its characters (a literal's, or the kept
    // text's own storage) before any hashing of its text, and the values
    // are keyed apart, so a repeated look-up costs a few small comparisons.

    struct Memorizada {
        std::unique_ptr<db::Query> q;
        bool emprestada = false;
    };
    struct Texto {
        QString sql;           // the text it was taken with, for the pool
        bool memoriza = false; // never a sequence's next value
        std::unordered_map<std::string, Memorizada> porValores;
    };

    bool EmRodada() const { return m_rodadas > 0; }

    // The run's entry of this text, made at its first look-up.
    Texto& TextoDaRodada(const QString& sql)
    {
        const QChar* endereco = sql.constData();
        if (const auto it = m_porEndereco.find(endereco);
            it != m_porEndereco.end() && it->second->sql.size() == sql.size())
            return *it->second;
        auto [it, novo] = m_textos.try_emplace(sql);
        Texto& t = it->second;
        if (novo) {
            t.sql = sql;
            t.memoriza = !sql.contains(QLatin1String("NEXTVAL"), Qt::CaseInsensitive);
        }
        // Found again by address only while the entry shares these very
        // characters: storage still shared cannot have changed or been reused.
        if (t.sql.constData() == endereco && m_porEndereco.size() < kEnderecosMaximos)
            m_porEndereco.emplace(endereco, &t);
        return t;
    }

    // The open query kept under these values, rewound and lent, when it is
    // not lent already (a look-up inside another of the same values runs its own).
    db::Query* Empresta(Texto& t, const std::string& valores, const db::Database& banco)
    {
        const auto it = t.porValores.find(valores);
        if (it == t.porValores.end() || it->second.emprestada || it->second.q->GetDatabase() != &banco)
            return nullptr;
        it->second.emprestada = true;
        it->second.q->First();
        return it->second.q.get();
    }

    // Keeps the query just opened under its values, lent to its caller;
    // false when the run keeps enough already (or holds another under the
    // values), and the query stays the caller's.
    bool Guarda(Texto& t, const std::string& valores, db::Query* q)
    {
        if (m_guardadas >= kMemoriaMaxima || t.porValores.contains(valores))
            return false;
        Memorizada& m = t.porValores[valores];
        m.q.reset(q);
        m.emprestada = true;
        m_porConsulta.emplace(q, &m);
        ++m_guardadas;
        return true;
    }

    // A lent query back: it stays open for the run's next look-up. Once the
    // run is over it is the caller's and goes back as any other.
    void DevolveMemorizada(db::Query* q, const QString& sql)
    {
        if (const auto it = m_porConsulta.find(q); it != m_porConsulta.end()) {
            it->second->emprestada = false;
            return;
        }
        Devolve(std::unique_ptr<db::Query>(q), sql);
    }

    void AbreRodada() { ++m_rodadas; }
    void FechaRodada()
    {
        if (--m_rodadas > 0)
            return;
        for (auto& [texto, t] : m_textos)
            for (auto& [valores, m] : t.porValores) {
                // A query still lent is its caller's from now on.
                if (m.emprestada) {
                    (void)m.q.release();
                    continue;
                }
                try {
                    Devolve(std::move(m.q), t.sql);
                } catch (...) {
                    // A query that cannot be closed is simply not kept.
                }
            }
        m_porConsulta.clear();
        m_porEndereco.clear();
        m_textos.clear();
        m_guardadas = 0;
    }

private:
    static constexpr std::size_t kLivresPorTexto = 4;
    static constexpr std::size_t kMemoriaMaxima = 8192;
    static constexpr std::size_t kEnderecosMaximos = 4096;
    std::map<QString, std::vector<std::unique_ptr<db::Query>>> m_livres;
    // Node-based: the entries stay where they are while others are added.
    std::unordered_map<QString, Texto> m_textos;
    std::unordered_map<const QChar*, Texto*> m_porEndereco;
    std::unordered_map<const db::Query*, Memorizada*> m_porConsulta;
    std::size_t m_guardadas = 0;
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
            p->DevolveMemorizada(q, sql);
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

// A look-up's values as one key: each value with its name and type, as a
// text "1" and a number 1 may compare differently in the statement; numbers
// by their bits, texts and bytes with their length.
template <class T> void AcrescentaBits(std::string& chave, const T& valor)
{
    chave.append(reinterpret_cast<const char*>(&valor), sizeof valor);
}

void AcrescentaValor(std::string& chave, const char* nome, std::size_t tamanhoNome, const rtl::Variant& valor)
{
    AcrescentaBits(chave, std::uint32_t(tamanhoNome));
    chave.append(nome, tamanhoNome);
    using T = rtl::Variant::Type;
    chave += char('0' + int(valor.type()));
    switch (valor.type()) {
    case T::Null:
        break;
    case T::Float:
        AcrescentaBits(chave, valor.floatValue());
        break;
    case T::DateTime:
        AcrescentaBits(chave, valor.dateTimeValue());
        break;
    case T::Int:
        AcrescentaBits(chave, valor.intValue());
        break;
    case T::Bool:
        chave += valor.boolValue() ? '1' : '0';
        break;
    case T::String: {
        const QString& s = valor.stringValue();
        AcrescentaBits(chave, std::uint32_t(s.size()));
        chave.append(reinterpret_cast<const char*>(s.constData()), std::size_t(s.size()) * sizeof(QChar));
        break;
    }
    case T::Bytes: {
        const QByteArray& b = valor.bytesValue();
        AcrescentaBits(chave, std::uint32_t(b.size()));
        chave.append(b.constData(), std::size_t(b.size()));
        break;
    }
    }
}

// The marker of a query the run keeps: it goes back to the run, not to the pool.
const QString& MarcaMemorizada()
{
    static const QString marca = QStringLiteral("*");
    return marca;
}

// Opens `sql` with the values `liga` binds, through the pool, and inside a
// run through its kept rows; `chave` builds the values' key when one is needed.
template <class Liga, class Chave> ConsultaDePara Abre(const QString& sql, Liga&& liga, Chave&& chave)
{
    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    const auto pool = g_consultas.lock();
    TConsultasDePara::Texto* texto = nullptr;
    std::string valores;
    if (pool && pool->EmRodada()) {
        texto = &pool->TextoDaRodada(sql);
        if (!texto->memoriza) {
            texto = nullptr;
        } else {
            valores = chave();
            if (db::Query* q = pool->Empresta(*texto, valores, banco))
                return ConsultaDePara(q, DevolveConsulta{pool, sql, MarcaMemorizada()});
        }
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
    if (texto && pool->Guarda(*texto, valores, consulta.get()))
        consulta.get_deleter().chave = MarcaMemorizada();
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
            std::string chave;
            for (const auto& [nome, valor] : valores) {
                const QByteArray n = nome.toUtf8();
                AcrescentaValor(chave, n.constData(), std::size_t(n.size()), valor);
            }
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
            std::string chave;
            for (const auto& [nome, valor] : parametros)
                AcrescentaValor(chave, nome, std::strlen(nome), valor);
            return chave;
        });
}

rtl::Variant PrimeiroValor(const QString& sql, ParametrosSQL parametros)
{
    const auto q = AbreSQL(sql, parametros);
    return q->IsEmpty() ? rtl::Null : q->Fields(0).Value();
}
