#include "hostdb/standins/GravacaoXmlStandIns.h"

#include "platform/db/Routines.h"

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using rtl::Variant;

std::mutex& callsMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, std::vector<GravacaoXmlCall>>& calls()
{
    static std::map<sqlite3*, std::vector<GravacaoXmlCall>> map;
    return map;
}

db::routines::Body recorder(const QString& routine)
{
    return [routine](sqlite3* h, std::vector<Variant>& args) -> Variant {
        std::lock_guard lock(callsMutex());
        calls()[h].push_back({routine, args.empty() ? 0 : args[0].toInt()});
        return {};
    };
}

} // namespace

void registerGravacaoXmlStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    for (const QString& name :
         {QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA"),
          QStringLiteral("KORDA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA")})
        registerRoutine({name, {Mode::In}, false, recorder(name)});
}

std::vector<GravacaoXmlCall> gravacaoXmlCalls(sqlite3* handle)
{
    std::lock_guard lock(callsMutex());
    const auto it = calls().find(handle);
    return it == calls().end() ? std::vector<GravacaoXmlCall>{} : it->second;
}

void clearGravacaoXmlCalls(sqlite3* handle)
{
    std::lock_guard lock(callsMutex());
    calls().erase(handle);
}

} // namespace hostdb
