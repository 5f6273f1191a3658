#include "hostdb/standins/ExpedicaoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

struct ExpedicaoState {
    QStringList calls;
    std::map<long long, QString> failures;
};

std::mutex& expedicaoMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, ExpedicaoState>& expedicaoStates()
{
    static std::map<sqlite3*, ExpedicaoState> s;
    return s;
}

long long inteiro(const Variant& v)
{
    return v.isNull() ? 0 : static_cast<long long>(v.toFloat());
}

} // namespace

void registerExpedicaoStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine(
        {QStringLiteral("KORDA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"),
         {Mode::In, Mode::In},
         false,
         [](sqlite3* h, std::vector<Variant>& args) -> Variant {
             const long long romaneio = inteiro(args[0]);
             const long long pedido = inteiro(args[1]);
             {
                 std::lock_guard lock(expedicaoMutex());
                 ExpedicaoState& s = expedicaoStates()[h];
                 s.calls << QStringLiteral("DESFAZER_FATURAMENTO %1 %2").arg(romaneio).arg(pedido);
                 const auto it = s.failures.find(pedido);
                 if (it != s.failures.end())
                     throw db::DbError(20110, QStringLiteral("ORA-20110: ") + it->second);
             }
             scalar(h,
                    "DELETE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN ("
                    "SELECT ID_NOTA_FISCAL FROM KORDA_MAT.NOTA_SAIDA "
                    "WHERE SEQUENCIAL_ROMANEIO = :1 AND SEQUENCIAL_PEDIDO = :2)",
                    {args[0], args[1]});
             scalar(h,
                    "DELETE FROM KORDA_MAT.NOTA_SAIDA "
                    "WHERE SEQUENCIAL_ROMANEIO = :1 AND SEQUENCIAL_PEDIDO = :2",
                    {args[0], args[1]});
             return {};
         }});
    registerRoutine({QStringLiteral("KORDA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE"),
                     {Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         {
                             std::lock_guard lock(expedicaoMutex());
                             expedicaoStates()[h].calls
                                 << QStringLiteral("GERAR_NOTA_ENTRADA_CARTA_FRETE %1").arg(inteiro(args[0]));
                         }
                         scalar(
                             h,
                             "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SITUACAO, ORIGEM, "
                             "SEQUENCIAL_CARTA_FRETE) "
                             "SELECT KORDA_MAT.SQ_NOTA_ENTRADA.NEXTVAL, 'A', 'C', CF.SEQUENCIAL_CARTA_FRETE "
                             "FROM KORDA_FIS.CTE_CARTA_FRETE CF WHERE CF.ID_CTE = :1 "
                             "AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA NE "
                             "WHERE NE.SEQUENCIAL_CARTA_FRETE = CF.SEQUENCIAL_CARTA_FRETE)",
                             {args[0]});
                         return {};
                     }});
}

QStringList expedicaoCalls(sqlite3* handle)
{
    std::lock_guard lock(expedicaoMutex());
    return expedicaoStates()[handle].calls;
}

void failDesfazerFaturamento(sqlite3* handle, long long sequencialPedido, const QString& message)
{
    std::lock_guard lock(expedicaoMutex());
    expedicaoStates()[handle].failures[sequencialPedido] = message;
}

void clearExpedicao(sqlite3* handle)
{
    std::lock_guard lock(expedicaoMutex());
    expedicaoStates().erase(handle);
}

} // namespace hostdb
