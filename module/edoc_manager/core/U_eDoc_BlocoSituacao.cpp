/*
 * Wraps the caller's statements in one anonymous PL/SQL block, lets the caller bind the values and
 * runs it in a single call, turning a failure into an Excecao.
 */
#include "module/edoc_manager/core/U_eDoc_BlocoSituacao.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/db/Query.h"

void executarBlocoSituacao(db::Database* banco, const QString& corpo,
                           const std::function<void(db::Query&)>& parametros, const QString& erro,
                           bool replicado)
{
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("BEGIN"));
        if (replicado)
            q.SQL.Add(QStringLiteral("  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;"));
        q.SQL.Add(corpo);
        if (replicado) {
            q.SQL.Add(QStringLiteral("  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;"));
            // Once a statement raises, the disable above is skipped, so the handler repeats it
            // before RAISE passes the same error on.
            q.SQL.Add(QStringLiteral("EXCEPTION WHEN OTHERS THEN"));
            q.SQL.Add(QStringLiteral("  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;"));
            q.SQL.Add(QStringLiteral("  RAISE;"));
        }
        q.SQL.Add(QStringLiteral("END;"));
        // Binding waits until the text is complete, so the placeholders inside `corpo` are already
        // there.
        parametros(q);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(erro.isEmpty() ? MensagemDe(e) : erro + u'\r' + MensagemDe(e));
    }
}
