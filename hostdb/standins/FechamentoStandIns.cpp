#include "hostdb/standins/FechamentoStandIns.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using rtl::Variant;

struct Recorded {
    std::vector<std::pair<std::int64_t, std::int64_t>> vinculos;
    std::vector<std::int64_t> obsApagadas;
};

std::mutex& fechamentoMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, Recorded>& fechamentoStates()
{
    static std::map<sqlite3*, Recorded> map;
    return map;
}

[[noreturn]] void fail(sqlite3* handle)
{
    throw db::DbError(20000, QStringLiteral("ORA-20000: ") + QString::fromUtf8(sqlite3_errmsg(handle)));
}

Variant ocorrenciasPendentes(sqlite3* handle, std::vector<Variant>& args)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "SELECT ID_NOTA_ENTRADA_OCORRENCIA FROM KORDA_MAT__NOTA_ENTRADA_OCORRENCIA"
                           " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND COALESCE(SITUACAO, 'P') <> 'R'"
                           " ORDER BY ID_NOTA_ENTRADA_OCORRENCIA",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(handle);
    }
    sqlite3_bind_double(statement, 1, args[0].toFloat());
    QStringList pendentes;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        pendentes << QStringLiteral("Ocorrência %1").arg(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        fail(handle);
    return Variant(pendentes.isEmpty() ? QStringLiteral("NENHUMA") : pendentes.join(u'\n'));
}

} // namespace

void registerFechamentoStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_OCORRENCIA_PENDENTE"),
                     {Mode::In},
                     true,
                     ocorrenciasPendentes});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA"),
                     {Mode::In, Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         std::lock_guard lock(fechamentoMutex());
                         fechamentoStates()[handle].vinculos.emplace_back(args[0].toInt(), args[1].toInt());
                         return rtl::Null;
                     }});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO"),
                     {Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         std::lock_guard lock(fechamentoMutex());
                         fechamentoStates()[handle].obsApagadas.push_back(args[0].toInt());
                         return rtl::Null;
                     }});
}

std::vector<std::pair<std::int64_t, std::int64_t>> vinculosOcorrencia(sqlite3* handle)
{
    std::lock_guard lock(fechamentoMutex());
    const auto it = fechamentoStates().find(handle);
    return it == fechamentoStates().end() ? decltype(it->second.vinculos){} : it->second.vinculos;
}

std::vector<std::int64_t> obsTitulosApagadas(sqlite3* handle)
{
    std::lock_guard lock(fechamentoMutex());
    const auto it = fechamentoStates().find(handle);
    return it == fechamentoStates().end() ? std::vector<std::int64_t>{} : it->second.obsApagadas;
}

} // namespace hostdb
