#include "module/integration/KolvarinCheckout_API_Conn.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace checkoutconn {

// The API id as the number its column holds; 0 (no API) when not numeric.
double idNumerico(const QString& AIdAPI)
{
    bool ok = false;
    const double id = AIdAPI.trimmed().toDouble(&ok);
    return ok ? id : 0;
}

QString verbo(const QString& AOperacao)
{
    switch (AOperacao.isEmpty() ? u' ' : AOperacao.at(0).toUpper().unicode()) {
    case u'I':
        return QStringLiteral("POST");
    case u'G':
        return QStringLiteral("GET");
    case u'U':
        return QStringLiteral("PUT");
    case u'D':
        return QStringLiteral("DELETE");
    default:
        return QStringLiteral("PATCH");
    }
}

// The checkout's dates: the workstation time with milliseconds and "Z".
QString agoraIso()
{
    return rtl::FormatDateTime(u"yyyy-mm-dd\"T\"hh:nn:ss.zzz\"Z\"", rtl::Now());
}

} // namespace checkoutconn

TDadosAPI TKolvarinCheckoutConn::DadosAPI(const QString& AIdAPI)
{
    db::Query q(&Banco());
    q.SQL.Add(
        QStringLiteral("SELECT ID_INTEGRACAO_API, NOME, URL, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA,"));
    q.SQL.Add(QStringLiteral("       TRIM(TOKEN) TOKEN"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API"));
    q.SQL.Add(QStringLiteral(" WHERE ID_INTEGRACAO_API = :id_api"));
    q.ParamByName(QStringLiteral("id_api")).SetAsFloat(checkoutconn::idNumerico(AIdAPI));
    q.Open();
    TDadosAPI api;
    api.TempoLimiteMs = TConexao::TempoLimiteMs();
    if (q.IsEmpty())
        return api;
    api.Encontrada = true;
    api.IdIntegracaoApi = q.FieldByName(QStringLiteral("ID_INTEGRACAO_API")).AsFloat();
    api.Nome = q.FieldByName(QStringLiteral("NOME")).AsString();
    api.URL = q.FieldByName(QStringLiteral("URL")).AsString();
    while (api.URL.endsWith(u'/'))
        api.URL.chop(1);
    api.Usuario = q.FieldByName(QStringLiteral("USUARIO")).AsString();
    api.Senha = q.FieldByName(QStringLiteral("SENHA")).AsString();
    api.Token = q.FieldByName(QStringLiteral("TOKEN")).AsString();
    return api;
}

bool TKolvarinCheckoutConn::RecursoHabilitado(const QString& AIdAPI, const QString& ANomeRecurso)
{
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) QUANTIDADE"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API A, KORDA_MAT.INTEGRACAO_RECURSO R"));
    q.SQL.Add(QStringLiteral(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"));
    q.SQL.Add(QStringLiteral("   AND UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)"));
    q.SQL.Add(QStringLiteral("   AND A.ID_INTEGRACAO_API = :id_api"));
    q.SQL.Add(QStringLiteral("   AND A.URL IS NOT NULL"));
    q.ParamByName(QStringLiteral("nome_recurso")).SetAsString(ANomeRecurso);
    q.ParamByName(QStringLiteral("id_api")).SetAsFloat(checkoutconn::idNumerico(AIdAPI));
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

QString TKolvarinCheckoutConn::RetornaNomeServico(const QString& AIdAPI, const QString& ANomeRecurso)
{
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("SELECT R.STORED_PROCEDURE FROM KORDA_MAT.INTEGRACAO_RECURSO R"));
    q.SQL.Add(QStringLiteral(" WHERE UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)"));
    q.SQL.Add(QStringLiteral("   AND R.ID_INTEGRACAO_API = :id_api"));
    q.ParamByName(QStringLiteral("nome_recurso")).SetAsString(ANomeRecurso);
    q.ParamByName(QStringLiteral("id_api")).SetAsFloat(checkoutconn::idNumerico(AIdAPI));
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? ANomeRecurso : q.Fields(0).AsString();
}

QString TKolvarinCheckoutConn::RetornoLinkExpirado()
{
    const QString agora = checkoutconn::agoraIso();
    TJsonOrdenado pagamento;
    pagamento.AddString(QStringLiteral("$id"), QStringLiteral("3"));
    pagamento.AddString(QStringLiteral("price"), QStringLiteral("0"));
    pagamento.AddString(QStringLiteral("numberOfPayments"), QStringLiteral("1"));
    pagamento.AddString(QStringLiteral("createdDate"), agora);
    pagamento.AddString(QStringLiteral("status"), QStringLiteral("EXPIRED"));
    TJsonOrdenado pedido;
    pedido.AddString(QStringLiteral("$id"), QStringLiteral("2"));
    pedido.AddString(QStringLiteral("orderNumber"), QString());
    pedido.AddString(QStringLiteral("createdDate"), agora);
    pedido.AddObjeto(QStringLiteral("payment"), pagamento);
    TJsonOrdenado retorno;
    retorno.AddString(QStringLiteral("$id"), QStringLiteral("1"));
    retorno.AddString(QStringLiteral("productId"), QString());
    retorno.AddString(QStringLiteral("createdDate"), agora);
    retorno.AddArray(QStringLiteral("orders"), {pedido});
    return retorno.ToJson();
}

QString TKolvarinCheckoutConn::OcultaCredenciais(const QString& Texto) const
{
    const QString basic = QString::fromLatin1((m_api.Usuario + u':' + m_api.Senha).toUtf8().toBase64());
    return TConexao::MascaraSegredos(Texto, {basic, m_api.Senha, m_api.Token, m_tokenNovo});
}

QString TKolvarinCheckoutConn::RequestJson(const QString& AIdAPI, const QString& AOperacao,
                                           const QString& AServico, const QString& ARecurso,
                                           const QString& Aid_integracao, const TJsonOrdenado& AJson,
                                           const QString& AParametro, int& AStatusCode, QString& AJsonRetorno,
                                           const QString& AMetodoLog, TAutenticacao AAutenticacao,
                                           bool AVerificaVigencia, bool ADataVigente)
{
    AJsonRetorno.clear();
    const QString envio = AJson.ToJson();
    QString falha;
    try {
        m_api = DadosAPI(AIdAPI);
        if (AIdAPI == m_idTokenNovo && !m_tokenNovo.isEmpty())
            m_api.Token = m_tokenNovo;
        if (m_api.URL.isEmpty()) {
            AStatusCode = 500;
            AJsonRetorno = TConexao::RetornaJsonErro(QStringLiteral("URL API não informado."));
            falha = QStringLiteral("URL API não informado.");
        } else {
            net::HttpClient cliente;
            cliente.timeoutMs = m_api.TempoLimiteMs;
            QList<net::Header> cabecalhos{{"Content-Type", "application/json"}};
            if (AAutenticacao == TAutenticacao::BASIC)
                cabecalhos.append(
                    {"Authorization", "Basic " + (m_api.Usuario + u':' + m_api.Senha).toUtf8().toBase64()});
            else
                cabecalhos.append({"Authorization", "Bearer " + m_api.Token.toUtf8()});
            const QString recurso = AParametro.isEmpty() ? AServico : AServico + u'/' + AParametro;
            const QUrl alvo(m_api.URL + u'/' + recurso);
            try {
                const net::HttpResponse resposta =
                    cliente.send(checkoutconn::verbo(AOperacao).toLatin1(), alvo, envio.toUtf8(), cabecalhos);
                AStatusCode = resposta.status;
                AJsonRetorno = resposta.text();
            } catch (const net::Error& e) {
                AStatusCode = e.status();
                AJsonRetorno = QString::fromUtf8(e.body());
                if (e.status() == 0)
                    falha = QStringLiteral("Erro ao executar ") + e.message();
            }
            if (falha.isEmpty() && AStatusCode > 299) {
                if (AVerificaVigencia && AJsonRetorno.isEmpty() && AStatusCode == 404 && !ADataVigente)
                    AJsonRetorno = RetornoLinkExpirado();
                else
                    falha = QStringLiteral("Erro ao executar ") + AJsonRetorno;
            }
        }
    } catch (const std::exception& e) {
        falha = QStringLiteral("Erro ao executar ") + MensagemDe(e);
    }
    if (falha.isEmpty()) {
        GravaLog(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, AJsonRetorno);
        return QStringLiteral("OK");
    }
    const QString erro = TConexao::RetornaJsonErro(OcultaCredenciais(falha));
    GravaLog(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, erro);
    return erro;
}

void TKolvarinCheckoutConn::AtualizaTokenCheckout(const QString& AIdAPI, const QString& AChave)
{
    try {
        db::Query q(&Banco());
        q.SQL.Add(QStringLiteral("SELECT TOKEN, VALIDADE_TOKEN FROM KORDA_MAT.INTEGRACAO_API"));
        q.SQL.Add(QStringLiteral(" WHERE ID_INTEGRACAO_API = :id_api"));
        q.ParamByName(QStringLiteral("id_api")).SetAsFloat(checkoutconn::idNumerico(AIdAPI));
        q.Open();
        if (!q.IsEmpty() && !q.Fields(1).IsNull() && rtl::Now() < q.Fields(1).AsDateTime())
            return;
        SolicitaNovoToken(AIdAPI, AChave);
    } catch (const std::exception&) {
        throw Excecao(QStringLiteral("Falha ao gerar novo token."));
    }
}

void TKolvarinCheckoutConn::SolicitaNovoToken(const QString& AIdAPI, const QString& AChave)
{
    static const QString recursoToken = QStringLiteral("Token");
    // Without a token resource there is nothing to renew the expired token
    // with; sending it anyway would only be refused by the service.
    if (!RecursoHabilitado(AIdAPI, recursoToken))
        throw Excecao(QStringLiteral("Falha ao gerar o Token de Autenticação."));
    const QString servico = RetornaNomeServico(AIdAPI, recursoToken);
    int status = 0;
    QString retorno;
    const QString resultado =
        RequestJson(AIdAPI, QStringLiteral("I"), servico, QString(), AChave, TJsonOrdenado(), QString(),
                    status, retorno, QStringLiteral("I"), TAutenticacao::BASIC, false, false);
    if (resultado != u"OK" || status < 200 || status > 299)
        throw Excecao(QStringLiteral("Falha ao gerar o Token de Autenticação."));
    const QJsonObject obj = QJsonDocument::fromJson(retorno.toUtf8()).object();
    const QString token = obj.value(u"access_token").toString();
    if (token.isEmpty())
        throw Excecao(QStringLiteral("Falha ao gerar o Token de Autenticação."));
    const double lido = rtl::Now();
    bool ok = false;
    const double segundos = obj.value(u"expires_in").toVariant().toString().toDouble(&ok);
    if (!ok)
        throw Excecao(QStringLiteral("Falha ao gerar o Token de Autenticação."));
    const double validade = lido + segundos / 86400.0;

    db::Params p;
    p.CreateParam(QStringLiteral("token")).SetAsString(token);
    p.CreateParam(QStringLiteral("validade")).SetAsDateTime(validade);
    p.CreateParam(QStringLiteral("id_api")).SetAsFloat(checkoutconn::idNumerico(AIdAPI));
    Banco().ExecAutonomous(QStringLiteral("UPDATE KORDA_MAT.INTEGRACAO_API"
                                          "   SET TOKEN = :token, VALIDADE_TOKEN = :validade"
                                          " WHERE ID_INTEGRACAO_API = :id_api"),
                           p);
    m_idTokenNovo = AIdAPI;
    m_tokenNovo = token;
}

void TKolvarinCheckoutConn::GravaLog(const QString& AIdAPI, const QString& ARecurso,
                                     const QString& AMetodoLog, int AStatusCode, const QString& AChave,
                                     const QString& AJsonEnvio, const QString& AJsonRetorno)
{
    if (ARecurso.isEmpty())
        return;
    try {
        db::Database& banco = Banco();
        db::Query recurso(&banco);
        recurso.SQL.Add(QStringLiteral("SELECT ID_INTEGRACAO_RECURSO FROM KORDA_MAT.INTEGRACAO_RECURSO"));
        recurso.SQL.Add(QStringLiteral(" WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso)"));
        recurso.SQL.Add(QStringLiteral("   AND ID_INTEGRACAO_API = :id_api"));
        recurso.ParamByName(QStringLiteral("nome_recurso")).SetAsString(ARecurso);
        recurso.ParamByName(QStringLiteral("id_api")).SetAsFloat(checkoutconn::idNumerico(AIdAPI));
        recurso.Open();
        if (recurso.IsEmpty())
            return;
        const double idRecurso = recurso.Fields(0).AsFloat();
        const TConexao::EstadoLog estado = TConexao::EstadoPorStatus(AStatusCode);
        const QString retorno = OcultaCredenciais(AJsonRetorno);
        const double agora = rtl::Now();

        db::Params linha;
        linha.CreateParam(QStringLiteral("recurso")).SetAsFloat(idRecurso);
        linha.CreateParam(QStringLiteral("agora")).SetAsDateTime(agora);
        linha.CreateParam(QStringLiteral("rotulo")).SetAsString(TConexao::RotuloOperacao(AMetodoLog));
        linha.CreateParam(QStringLiteral("chave")).SetAsString(AChave);
        linha.CreateParam(QStringLiteral("situacao")).SetAsString(estado.situacao);
        linha.CreateParam(QStringLiteral("envio")).SetAsMemo(OcultaCredenciais(AJsonEnvio));
        linha.CreateParam(QStringLiteral("retorno")).SetAsMemo(retorno);
        linha.CreateParam(QStringLiteral("resolve")).SetAsInteger(estado.resolve);
        banco.ExecAutonomous(
            QStringLiteral(
                "INSERT INTO KORDA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
                "TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
                "MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) VALUES (KORDA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, "
                ":recurso, :agora, :rotulo, :chave, :situacao, :envio, :retorno, :retorno, :resolve)"),
            linha);

        db::Params estadoRecurso;
        estadoRecurso.CreateParam(QStringLiteral("recurso")).SetAsFloat(idRecurso);
        estadoRecurso.CreateParam(QStringLiteral("agora")).SetAsDateTime(agora);
        estadoRecurso.CreateParam(QStringLiteral("estado")).SetAsString(estado.ultimaMensagem);
        banco.ExecAutonomous(QStringLiteral("UPDATE KORDA_MAT.INTEGRACAO_RECURSO"
                                            "   SET PONTEIRO_INTEGRACAO = :agora, ULTIMA_MENSAGEM = :estado"
                                            " WHERE ID_INTEGRACAO_RECURSO = :recurso"),
                             estadoRecurso);
    } catch (const std::exception&) {
        // The log never stands in the way of the exchange it records.
    }
}
