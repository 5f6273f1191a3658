#include "hostdb/standins/EpecStandIns.h"

#include "platform/db/Routines.h"

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

std::mutex& epecMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, QStringList>& epecCalls()
{
    static std::map<sqlite3*, QStringList> c;
    return c;
}

db::routines::Body epecRecorder(const QString& name)
{
    return [name](sqlite3* h, std::vector<Variant>& args) -> Variant {
        QStringList call{name};
        for (const Variant& a : args)
            call << (a.isNull() ? QStringLiteral("NULL") : a.toString());
        std::lock_guard lock(epecMutex());
        epecCalls()[h].append(call.join(u' '));
        return {};
    };
}

} // namespace

void registerEpecStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_NOTA_FISCAL.GERAR_NFE"),
                     {Mode::In, Mode::In, Mode::In},
                     false,
                     epecRecorder(QStringLiteral("GERAR_NFE"))});
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"),
                     {Mode::In, Mode::In, Mode::In},
                     false,
                     epecRecorder(QStringLiteral("GERAR_ITEM_NFE"))});
}

QStringList nfeGenerationCalls(sqlite3* handle)
{
    std::lock_guard lock(epecMutex());
    const auto it = epecCalls().find(handle);
    return it == epecCalls().end() ? QStringList() : it->second;
}

void clearNfeGenerationCalls(sqlite3* handle)
{
    std::lock_guard lock(epecMutex());
    epecCalls().erase(handle);
}

} // namespace hostdb
