#include "hostdb/standins/PlugBoletoStandIns.h"

#include "hostdb/standins/StandInSql.h"

#include "platform/db/Routines.h"

namespace hostdb {

void registerPlugBoletoStandIns()
{
    using db::routines::Mode;
    using rtl::Variant;
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG"),
         {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
         false,
         [](sqlite3* h, std::vector<Variant>& args) -> Variant {
             scalar(h,
                    "INSERT INTO KORDA_FIN.HISTORICO_PLUGBOLETO (ID_HISTORICO_PLUGBOLETO,"
                    " SEQUENCIAL_TITULO_RECEBER, JSON, JSON_RETORNO, RESULTADO, MENSAGEM, USUARIO_CRIACAO,"
                    " DATA_CRIACAO) VALUES (KORDA_FIN.SQ_HISTORICO_PLUGBOLETO.NEXTVAL, :1, :2, :3, :4, :5,"
                    " USER, SYSDATE)",
                    {args.at(0), args.at(1), args.at(2), args.at(3), args.at(4)});
             return {};
         }});
}

} // namespace hostdb
