#include "hostdb/standins/CartaoStandIns.h"

#include "hostdb/standins/StandInSql.h"

#include "platform/db/Routines.h"

namespace hostdb {

void registerCartaoStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    using rtl::Variant;
    registerRoutine({QStringLiteral("KORDA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         return scalar(h,
                                       "SELECT VALOR_PRE_AUTORIZACAO FROM KORDA_VEN.PEDIDO"
                                       " WHERE SEQUENCIAL_PEDIDO = :1",
                                       {args.at(0)});
                     }});
    registerRoutine({QStringLiteral("KORDA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO"),
                     {Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         scalar(h,
                                "UPDATE KORDA_VEN.PEDIDO P SET PERC_PRE_AUTORIZACAO ="
                                " (SELECT X.PERC_PRE_AUTORIZACAO FROM KORDA_VEN.PARAMETROS X"
                                "   WHERE X.CODIGO_EMPRESA = P.CODIGO_EMPRESA)"
                                " WHERE P.SEQUENCIAL_PEDIDO = :1",
                                {args.at(0)});
                         return {};
                     }});
    registerRoutine(
        {QStringLiteral("KORDA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO"),
         {Mode::In},
         false,
         [](sqlite3* h, std::vector<Variant>& args) -> Variant {
             scalar(h,
                    "INSERT INTO KORDA.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, TIPO, ASSUNTO, MENSAGEM,"
                    " ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)"
                    " SELECT KORDA.SQ_NOTIFICACAO.NEXTVAL, SYSDATE, 'E', 'Link de pagamento',"
                    " 'Pedido ' || NUMERO_PEDIDO || ': ' || URL_LINK, 0, 'KORDA_VEN.PEDIDO',"
                    " SEQUENCIAL_PEDIDO, CODIGO_EMPRESA FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1",
                    {args.at(0)});
             return {};
         }});
}

} // namespace hostdb
