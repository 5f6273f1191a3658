#include "hostdb/standins/PosFaturamentoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

struct SupplierPayState {
    QStringList calls;
    std::map<std::pair<QString, long long>, QString> failures;
};

std::mutex& supplierMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, SupplierPayState>& supplierStates()
{
    static std::map<sqlite3*, SupplierPayState> s;
    return s;
}

// Records the call and raises when the invoice is flagged for it.
void supplierCall(sqlite3* h, const QString& procedure, const Variant& id)
{
    const long long nota = id.isNull() ? 0 : static_cast<long long>(id.toFloat());
    std::lock_guard lock(supplierMutex());
    SupplierPayState& s = supplierStates()[h];
    s.calls << procedure + u' ' + QString::number(nota);
    const auto it = s.failures.find({procedure, nota});
    if (it != s.failures.end())
        throw db::DbError(20100, QStringLiteral("ORA-20100: ") + it->second);
}

db::routines::Routine supplierProcedure(const char* procedure, bool cancels)
{
    const QString name = QString::fromLatin1(procedure);
    return {QStringLiteral("KORDA_VEN.PKG_SUPPLIER_PAY.") + name,
            {Mode::In},
            false,
            [name, cancels](sqlite3* h, std::vector<Variant>& args) -> Variant {
                supplierCall(h, name, args[0]);
                if (cancels)
                    scalar(h,
                           "UPDATE KORDA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE "
                           "WHERE ID_NOTA_FISCAL = :1",
                           {args[0]});
                return {};
            }};
}

} // namespace

void registerPosFaturamentoStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine(supplierProcedure("REVALIDARPREAUTORIZACAO", false));
    registerRoutine(supplierProcedure("ENVIARFATURAMENTO", false));
    registerRoutine(supplierProcedure("SOLICITARBOLETOS", false));
    registerRoutine(supplierProcedure("CANCELARFATURAMENTO", true));
    registerRoutine({QStringLiteral("KORDA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         return scalar(h,
                                       "SELECT TR.LINHA_DIGITAVEL_BOLETO"
                                       "  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R,"
                                       "       KORDA_FIN.TITULO_RECEBER TR"
                                       " WHERE R.SEQUENCIAL_NOTA_SAIDA = :1"
                                       "   AND TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
                                       "   AND TR.LINHA_DIGITAVEL_BOLETO IS NOT NULL"
                                       " ORDER BY TR.SEQUENCIAL_TITULO_RECEBER",
                                       {args[0]});
                     }});
}

QStringList supplierPayCalls(sqlite3* handle)
{
    std::lock_guard lock(supplierMutex());
    const auto it = supplierStates().find(handle);
    return it == supplierStates().end() ? QStringList() : it->second.calls;
}

void failSupplierPay(sqlite3* handle, const QString& procedure, long long idNotaFiscal,
                     const QString& message)
{
    std::lock_guard lock(supplierMutex());
    supplierStates()[handle].failures[{procedure, idNotaFiscal}] = message;
}

void clearSupplierPay(sqlite3* handle)
{
    std::lock_guard lock(supplierMutex());
    supplierStates().erase(handle);
}

} // namespace hostdb
