#include "module/integration/Webhooks_API_Conn.h"

#include "module/framework/U_DataModule_Library.h"

#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Clock.h"

TConexao::EstadoLog TConexao::EstadoPorStatus(int status)
{
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências"),
                1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), QStringLiteral("Integração com pendências"),
                1};
    // A failure found before or without a reply (the trip-monitoring calls).
    if (status == 999)
        return {QStringLiteral("Integração Pendente (Falha)"), QStringLiteral("Integração com pendências"),
                1};
    if (status == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"),
                QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

// The three writes are autonomous and run in this order on the shared
// connection's session: the new row takes its id from the sequence when it
// is written (a value drawn inside the caller's transaction would be handed
// out again after its rollback), the pending rows it resolves and the
// resource's state then refer to that id through CURRVAL.
void TConexao::GravaLogIntegracao(const QString& AServico, const QString& AMetodoLog, int AStatusCode,
                                  const QString& AChave, const QString& AJsonEnvio,
                                  const QString& AJsonRetorno, const QString& APrefixo,
                                  const QString& ANomeApi, const QString& AMensagem)
{
    QString rotulo = RotuloOperacao(AMetodoLog);
    if (!APrefixo.isEmpty())
        rotulo = APrefixo + u' ' + rotulo;
    const EstadoLog estado = EstadoPorStatus(AStatusCode);
    const QString retorno = OcultaCredenciais(AJsonRetorno);
    const QString mensagem = AMensagem.isEmpty() ? retorno : OcultaCredenciais(AMensagem);

    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    const QString nomeRecurso = RetornaNomeRecurso(AServico, ANomeApi);
    db::Query recurso(&banco);
    recurso.SQL.Add(QStringLiteral("SELECT ID_INTEGRACAO_RECURSO FROM KORDA_MAT.INTEGRACAO_RECURSO"));
    recurso.SQL.Add(QStringLiteral(" WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso)"));
    recurso.SQL.Add(QStringLiteral("   AND INSTR(UPPER(STORED_PROCEDURE), :servico) > 0"));
    recurso.SQL.Add(QStringLiteral("   AND ROWNUM = 1"));
    recurso.ParamByName(QStringLiteral("nome_recurso")).SetAsString(nomeRecurso);
    recurso.ParamByName(QStringLiteral("servico")).SetAsString(AServico.toUpper());
    recurso.Open();
    if (recurso.IsEmpty())
        return;
    const double idRecurso = recurso.Fields(0).AsFloat();
    const double agora = rtl::Now();

    db::Params linha;
    linha.CreateParam(QStringLiteral("recurso")).SetAsFloat(idRecurso);
    linha.CreateParam(QStringLiteral("agora")).SetAsDateTime(agora);
    linha.CreateParam(QStringLiteral("rotulo")).SetAsString(rotulo);
    linha.CreateParam(QStringLiteral("chave")).SetAsString(AChave);
    linha.CreateParam(QStringLiteral("situacao")).SetAsString(estado.situacao);
    linha.CreateParam(QStringLiteral("envio")).SetAsMemo(AJsonEnvio);
    linha.CreateParam(QStringLiteral("retorno")).SetAsMemo(retorno);
    linha.CreateParam(QStringLiteral("mensagem")).SetAsMemo(mensagem);
    linha.CreateParam(QStringLiteral("resolve")).SetAsInteger(estado.resolve);
    banco.ExecAutonomous(
        QStringLiteral(
            "INSERT INTO KORDA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
            "TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, "
            "RESOLVE_INTEGRACAO) VALUES (KORDA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, :recurso, :agora, :rotulo, "
            ":chave, :situacao, :envio, :retorno, :mensagem, :resolve)"),
        linha);

    db::Params pendentes;
    pendentes.CreateParam(QStringLiteral("recurso")).SetAsFloat(idRecurso);
    pendentes.CreateParam(QStringLiteral("rotulo")).SetAsString(rotulo);
    pendentes.CreateParam(QStringLiteral("chave")).SetAsString(AChave);
    banco.ExecAutonomous(QStringLiteral("UPDATE KORDA_MAT.INTEGRACAO_LOG"
                                        "   SET ID_RESOLVE_INTEGRACAO = KORDA_MAT.SQ_INTEGRACAO_LOG.CURRVAL,"
                                        "       RESOLVE_INTEGRACAO = 0"
                                        " WHERE ID_INTEGRACAO_RECURSO = :recurso"
                                        "   AND ID_INTEGRACAO_LOG < KORDA_MAT.SQ_INTEGRACAO_LOG.CURRVAL"
                                        "   AND IDENTIFICADOR = :rotulo"
                                        "   AND CHAVE = :chave"
                                        "   AND RESOLVE_INTEGRACAO = 1"),
                         pendentes);

    db::Params estadoRecurso;
    estadoRecurso.CreateParam(QStringLiteral("recurso")).SetAsFloat(idRecurso);
    estadoRecurso.CreateParam(QStringLiteral("agora")).SetAsDateTime(agora);
    estadoRecurso.CreateParam(QStringLiteral("estado")).SetAsString(estado.ultimaMensagem);
    banco.ExecAutonomous(QStringLiteral("UPDATE KORDA_MAT.INTEGRACAO_RECURSO"
                                        "   SET PONTEIRO_INTEGRACAO = :agora, ULTIMA_MENSAGEM = :estado"
                                        " WHERE ID_INTEGRACAO_RECURSO = :recurso"
                                        "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.INTEGRACAO_LOG L"
                                        "                    WHERE L.ID_RESOLVE_INTEGRACAO ="
                                        "                          KORDA_MAT.SQ_INTEGRACAO_LOG.CURRVAL)"),
                         estadoRecurso);
}
