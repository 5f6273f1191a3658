#include "hostdb/standins/GravacaoXmlStandIns.h"

#include "platform/db/Routines.h"

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using rtl::Variant;

std::mutex& gravacaoMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, std::vector<GravacaoXmlCall>>& gravacaoCalls()
{
    static std::map<sqlite3*, std::vector<GravacaoXmlCall>> map;
    return map;
}

db::routines::Body gravacaoRecorder(const QString& routine)
{
    return [routine](sqlite3* h, std::vector<Variant>& args) -> Variant {
        std::lock_guard lock(gravacaoMutex());
        gravacaoCalls()[h].push_back({routine, args.empty() ? 0 : args[0].toInt()});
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
        registerRoutine({name, {Mode::In}, false, gravacaoRecorder(name)});
}

std::vector<GravacaoXmlCall> gravacaoXmlCalls(sqlite3* handle)
{
    std::lock_guard lock(gravacaoMutex());
    const auto it = gravacaoCalls().find(handle);
    return it == gravacaoCalls().end() ? std::vector<GravacaoXmlCall>{} : it->second;
}

void clearGravacaoXmlCalls(sqlite3* handle)
{
    std::lock_guard lock(gravacaoMutex());
    gravacaoCalls().erase(handle);
}

} // namespace hostdb
