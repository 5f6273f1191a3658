#include "hostdb/standins/VinculosStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <cmath>
#include <utility>
#include <vector>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

class Statement {
public:
    Statement(sqlite3* handle, const char* sql)
        : m_handle(handle)
    {
        if (sqlite3_prepare_v2(handle, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const Variant& value) { bindValue(m_stmt, index, value); }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc == SQLITE_ROW;
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    [[noreturn]] void fail() const { throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(m_handle))); }

    sqlite3* m_handle;
    sqlite3_stmt* m_stmt = nullptr;
};

double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

Variant geraCustoNotaFrete(sqlite3* handle, std::vector<Variant>& a)
{
    const Variant nota = a[0];
    if (scalar(handle, "SELECT COUNT(*) FROM KORDA_MAT.FRETE_NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_FRETE = :1",
               {nota})
            .toInt() == 0)
        return rtl::Null;
    const Variant total = scalar(
        handle, "SELECT NVL(VALOR_TOTAL, 0) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1",
        {nota});

    std::vector<std::pair<Variant, double>> contas;
    {
        Statement pesos(handle, "SELECT C.CODIGO_CONTA_CONTABIL, SUM(C.VALOR)"
                                "  FROM KORDA_MAT__NOTA_ENTRADA_CUSTO C"
                                "  JOIN KORDA_MAT__FRETE_NOTA_ENTRADA L"
                                "    ON L.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"
                                " WHERE L.SEQUENCIAL_NOTA_FRETE = ?1 AND C.VALOR > 0"
                                " GROUP BY C.CODIGO_CONTA_CONTABIL ORDER BY C.CODIGO_CONTA_CONTABIL");
        pesos.bind(1, nota);
        while (pesos.step()) {
            sqlite3_stmt* s = pesos.get();
            contas.emplace_back(
                sqlite3_column_type(s, 0) == SQLITE_NULL ? Variant() : Variant(sqlite3_column_double(s, 0)),
                sqlite3_column_double(s, 1));
        }
    }
    if (contas.empty())
        contas.emplace_back(Variant(), 1.0);
    double soma = 0;
    for (const auto& c : contas)
        soma += c.second;

    Statement apaga(handle, "DELETE FROM KORDA_MAT__NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    apaga.bind(1, nota);
    apaga.step();

    const double valor = total.toFloat();
    double distribuido = 0;
    for (std::size_t i = 0; i < contas.size(); ++i) {
        const bool ultima = i + 1 == contas.size();
        const double parte = ultima ? cents(valor - distribuido) : cents(valor * contas[i].second / soma);
        distribuido += parte;
        Statement insere(handle, "INSERT INTO KORDA_MAT__NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO,"
                                 " SEQUENCIAL_NOTA_ENTRADA, CODIGO_CONTA_CONTABIL, VALOR)"
                                 " SELECT IFNULL(MAX(ID_NOTA_ENTRADA_CUSTO), 0) + 1, ?1, ?2, ?3"
                                 "   FROM KORDA_MAT__NOTA_ENTRADA_CUSTO");
        insere.bind(1, nota);
        insere.bind(2, contas[i].first);
        insere.bind(3, Variant(parte));
        insere.step();
    }
    return rtl::Null;
}

} // namespace

void registerVinculosStandIns()
{
    db::routines::registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE"),
                                   {Mode::In},
                                   false,
                                   geraCustoNotaFrete});
}

} // namespace hostdb
