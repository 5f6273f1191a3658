/*
 * Writes the situation of a CT-e into KORDA_FIS.CTE and interprets the service's cancellation
 * reply. The state routines build the body of a block and hand it, with a function that binds its
 * parameters, to executarBlocoSituacao. Those bodies commit by themselves, so they must stay
 * outside a transaction that may still be rolled back. The two cancellation-reply routines work as
 * a pair: one splits the text and the other accepts or refuses the result, leaving the commit to
 * its caller.
 */
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"

#include "module/edoc_manager/core/U_eDoc_BlocoSituacao.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <functional>

namespace situacao_cte {

// One block on the CT-e row.
void executa(db::Database* banco, const QString& corpo, const std::function<void(db::Query&)>& parametros,
             const QString& erro, bool replicado)
{
    executarBlocoSituacao(banco, corpo, parametros, erro, replicado);
}

std::function<void(db::Query&)> id(double id_cte)
{
    // The id is captured by value, so the returned function stays valid after this call has ended.
    return [id_cte](db::Query& q) { q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte); };
}

} // namespace situacao_cte

void setarSituacaoCTeProcessamento(db::Database* banco, double id_cte)
{
    situacao_cte::executa(banco,
                          QStringLiteral("  UPDATE KORDA_FIS.CTE SET SITUACAO = 'P', USUARIO_TRANSMISSAO = "
                                         "TRIM(USER) WHERE ID_CTE = :ID_CTE;\n  COMMIT;"),
                          situacao_cte::id(id_cte),
                          QStringLiteral("Problemas ao setar a CTe em processamento"), false);
}

void setarSituacaoCTeAutorizada(db::Database* banco, const TRetornoManager& retorno)
{
    // Any other situation leaves the CT-e untouched and raises nothing, so the caller gets no sign
    // that the reply was skipped.
    if (retorno.situacao != u"A")
        return;
    situacao_cte::executa(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.CTE SET SITUACAO = 'A', DATA_AUTORIZACAO = "
                       "TO_DATE(:DATA_AUTORIZACAO, 'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO = "
                       ":NUMERO_PROTOCOLO WHERE ID_CTE = :ID_CTE;\n  COMMIT;"),
        [&retorno](db::Query& q) {
            q.ParamByName(QStringLiteral("DATA_AUTORIZACAO")).SetAsString(retorno.dataAutorizacao);
            q.ParamByName(QStringLiteral("NUMERO_PROTOCOLO")).SetAsString(retorno.protocolo);
            q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(retorno.id_documento);
        },
        QStringLiteral("Problemas ao setar a CTe para Autorizada"), false);
}

void setarSituacaoCTeDigitacao(db::Database* banco, double id_cte)
{
    situacao_cte::executa(banco,
                          QStringLiteral("  UPDATE KORDA_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE "
                                         "ID_CTE = :ID_CTE;\n  COMMIT;"),
                          situacao_cte::id(id_cte), QStringLiteral("Problemas ao setar a CTe em digitação"),
                          false);
}

void setarSituacaoCTeDenegado(db::Database* banco, double id_cte)
{
    // Two commits on purpose of order: 'G' is already permanent when the package is called, and an
    // error in the package does not take it back.
    situacao_cte::executa(banco,
                          QStringLiteral("  UPDATE KORDA_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :ID_CTE;\n"
                                         "  COMMIT;\n"
                                         "  KORDA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, 'G');\n"
                                         "  COMMIT;"),
                          situacao_cte::id(id_cte), QStringLiteral("Problemas ao setar a CTe para Denegada"),
                          true);
}

void setarSituacaoCTeCancelado(db::Database* banco, double id_cte, const QString& xml_cancelamento,
                               const QString& data_cancelamento, const QString& tipo)
{
    QString corpo = QStringLiteral(
        "  UPDATE KORDA_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = :XML_CANCELAMENTO, "
        "DATA_CANCELAMENTO = TO_DATE(:DATA_CANCELAMENTO, 'dd/MM/YYYY HH24:MI:ss') WHERE ID_CTE = :ID_CTE;\n"
        "  COMMIT;");
    // The added call uses the same :ID_CTE name as the UPDATE, so the binding below needs no extra
    // parameter. The package gets SYSDATE, while the row keeps the date passed in. Callers that
    // have already run the package pass another `tipo`, such as "N".
    if (tipo == u"R")
        corpo += QStringLiteral("\n  KORDA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, 'C');\n  COMMIT;");
    situacao_cte::executa(
        banco, corpo,
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("XML_CANCELAMENTO")).SetAsMemo(xml_cancelamento);
            q.ParamByName(QStringLiteral("DATA_CANCELAMENTO")).SetAsString(data_cancelamento);
            q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
        },
        QStringLiteral("Problemas ao setar a CTe Cancelado"), true);
}

void gravarTX2CTe(db::Database* banco, double id_cte, const QString& texto)
{
    try {
        // A plain UPDATE without a COMMIT, unlike the state blocks: whether it lasts depends on
        // the connection's transaction.
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_TX2 = :TX2 WHERE ID_CTE = :ID_CTE"));
        q.ParamByName(QStringLiteral("TX2")).SetAsMemo(texto);
        q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
        q.ExecSQL();
    } catch (const std::exception&) {
        // The copy is for inspection only: the document goes out without it.
    }
}

// Splits at the first two delimiters only, so further ones stay in the text. With "|" as
// delimiter, "123|135|Ok" has its first at 3 and its second at 7: protocol "123", status from
// position 4 with length 3 "135", and text "Ok" from position 8.
TRetornoCancelamentoCTe lerRetornoCancelamentoCTe(const QString& retorno, const QString& delimitador)
{
    TRetornoCancelamentoCTe r;
    // An empty delimiter would be found at position 0 and split the reply into nothing, so it is
    // treated as not found.
    const qsizetype primeiro = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
    if (primeiro < 0) {
        // Without a delimiter the whole reply becomes the text and the status stays empty; an
        // empty status is never accepted, so the user sees the raw answer as the reason.
        r.texto = retorno;
        return r;
    }
    r.protocolo = retorno.left(primeiro);
    const qsizetype inicio = primeiro + delimitador.size();
    const qsizetype segundo = retorno.indexOf(delimitador, inicio);
    if (segundo < 0) {
        // With one delimiter, as in "123|135", the rest is the status and the text stays empty.
        r.status = retorno.mid(inicio);
        return r;
    }
    r.status = retorno.mid(inicio, segundo - inicio);
    r.texto = retorno.mid(segundo + delimitador.size());
    return r;
}

void gravarRetornoCancelamentoCTe(db::Database* banco, const TRetornoCancelamentoCTe& retorno, double id_cte,
                                  const QString& justificativa)
{
    // The check precedes the query, so a refused reply reaches the caller as an exception with the
    // row unchanged.
    if (retorno.status != u"101" && retorno.status != u"135")
        throw Excecao(retorno.texto);
    db::Query q(banco);
    // Sets the situation together with protocol, justification and user, but not the XML or
    // DATA_CANCELAMENTO; those come from setarSituacaoCTeCancelado.
    q.SQL.Add(QStringLiteral(
        "UPDATE KORDA_FIS.CTE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO, JUSTIFICATIVA_CANCELAMENTO = "
        ":JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER), SITUACAO = 'C' WHERE ID_CTE = :ID_CTE"));
    q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(retorno.protocolo);
    q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(justificativa);
    q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
    q.ExecSQL();
}
