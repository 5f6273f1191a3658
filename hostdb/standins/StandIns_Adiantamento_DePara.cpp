#include "hostdb/standins/StandIns_Adiantamento_DePara.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <cmath>

namespace hostdb {

namespace {

using rtl::Variant;

using Calculo = double (*)(sqlite3*, const Variant&);

double Centavos(double valor)
{
    return std::round(valor * 100) / 100;
}

double ValorRessarcimento(sqlite3* handle, const Variant& adiantamento)
{
    return scalar(handle,
                  "SELECT NVL(SUM(VALOR), 0) FROM KORDA_FIN.ADIANTAMENTO_RESARCIMENTO "
                  "WHERE ID_ADIANTAMENTO_FORNECEDOR = :1",
                  {adiantamento})
        .toFloat();
}

double ValorCompensacao(sqlite3* handle, const Variant& titulo)
{
    return scalar(handle,
                  "SELECT NVL(SUM(VALOR), 0) FROM KORDA_FIN.COMPENSACAO_ADIANTAMENTO "
                  "WHERE SEQUENCIAL_TITULO_PAGAR = :1",
                  {titulo})
        .toFloat();
}

double AbertoReceber(sqlite3* handle, const Variant& titulo)
{
    const Variant aberto =
        scalar(handle,
               "SELECT CASE WHEN DATA_BAIXA IS NULL THEN NVL(VALOR, 0) - NVL(DESCONTO, 0) - "
               "NVL(VALOR_RECEBIDO, 0) ELSE 0 END FROM KORDA_FIN.TITULO_RECEBER "
               "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
               {titulo});
    return aberto.isNull() ? 0 : aberto.toFloat();
}

void Registra(const char* nome, Calculo calculo)
{
    db::routines::registerRoutine({QString::fromUtf8(nome),
                                   {},
                                   true,
                                   [calculo](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                                       if (args.empty() || args[0].isNull())
                                           return Variant(0.0);
                                       return Variant(Centavos(calculo(handle, args[0])));
                                   }});
}

} // namespace

void registerAdiantamentoDeParaStandIns()
{
    Registra("KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", ValorRessarcimento);
    Registra("KORDA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO", ValorCompensacao);
    Registra("KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", AbertoReceber);
}

} // namespace hostdb
