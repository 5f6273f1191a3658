#include "hostdb/standins/EpecStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"
#include "platform/rtl/FormatDateTime.h"

#include <map>
#include <mutex>
#include <set>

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

std::map<sqlite3*, std::set<long long>>& epecCarrierBreaches()
{
    static std::map<sqlite3*, std::set<long long>> c;
    return c;
}

std::map<sqlite3*, std::set<long long>>& epecCancellationRefusals()
{
    static std::map<sqlite3*, std::set<long long>> c;
    return c;
}

void epecRecord(sqlite3* h, const QString& name, const std::vector<Variant>& args)
{
    QStringList call{name};
    for (const Variant& a : args)
        call << (a.isNull() ? QStringLiteral("NULL")
                 : a.type() == Variant::Type::DateTime
                     ? rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss", a.toDateTime())
                     : a.toString());
    std::lock_guard lock(epecMutex());
    epecCalls()[h].append(call.join(u' '));
}

db::routines::Body epecRecorder(const QString& name)
{
    return [name](sqlite3* h, std::vector<Variant>& args) -> Variant {
        epecRecord(h, name, args);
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
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO"),
                     {Mode::In, Mode::In, Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         epecRecord(h, QStringLiteral("SETARFORMAEMISSAO"), args);
                         scalar(h,
                                "UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = :1, "
                                "JUSTIFICATIVA_CONTINGENCIA = DECODE(:1, 1, NULL, :2), "
                                "DATA_CONTINGENCIA = DECODE(:1, 1, NULL, SYSDATE) WHERE ID_NOTA_FISCAL = :3",
                                {args[1], args[2], args[0]});
                         return {};
                     }});
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA"),
                     {Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         epecRecord(h, QStringLiteral("VALIDAREGRATRANSPORTADORA"), args);
                         std::lock_guard lock(epecMutex());
                         const auto it = epecCarrierBreaches().find(h);
                         if (it != epecCarrierBreaches().end() && it->second.count(args[0].toInt()))
                             throw db::DbError(20010, QStringLiteral("ORA-20010: Transportadora não "
                                                                     "permitida para o destino da nota"));
                         return {};
                     }});
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE"),
                     {Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         epecRecord(h, QStringLiteral("DENEGAR_NFE_FACADE"), args);
                         scalar(h,
                                "UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = :1",
                                {args[0]});
                         return {};
                     }});
    // The business cancellation of an invoice: the invoice and its outgoing
    // invoice are cancelled and the NF-e keeps the justification and who
    // cancelled it, inside the caller's transaction (a rollback undoes it).
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE"),
                     {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         epecRecord(h, QStringLiteral("CANCELAR_NFE"), args);
                         {
                             std::lock_guard lock(epecMutex());
                             const auto it = epecCancellationRefusals().find(h);
                             if (it != epecCancellationRefusals().end() && it->second.count(args[0].toInt()))
                                 throw db::DbError(20030, QStringLiteral("ORA-20030: Nota fiscal possui "
                                                                         "titulo recebido"));
                         }
                         scalar(h,
                                "UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'C', "
                                "JUSTIFICATIVA_CANCELAMENTO = :1, USUARIO_CANCELAMENTO = USER "
                                "WHERE ID_NOTA_FISCAL = :2",
                                {args[2], args[0]});
                         scalar(h, "UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = :1",
                                {args[0]});
                         return {};
                     }});
}

void breakCarrierRule(sqlite3* handle, long long idNotaFiscal)
{
    std::lock_guard lock(epecMutex());
    epecCarrierBreaches()[handle].insert(idNotaFiscal);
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
    epecCarrierBreaches().erase(handle);
    epecCancellationRefusals().erase(handle);
}

void refuseNfeCancellation(sqlite3* handle, long long idNotaFiscal)
{
    std::lock_guard lock(epecMutex());
    epecCancellationRefusals()[handle].insert(idNotaFiscal);
}

} // namespace hostdb
