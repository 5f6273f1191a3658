/*
 * Logs in to an integration API and sends the REST requests that use that login. Autenticacao
 * reads the resource's parameters and, by the integration's letter, sets up Basic credentials or a
 * bearer token, reusing a stored token while it is valid. Envia builds its authentication from the
 * members Autenticacao leaves behind, so the login has to come first. Status and text of the last
 * reply stay in members, where error handling can read them after an exception, and Falha keeps
 * the details of the last failure in the form.
 */
#include "module/framework/Excecao.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_Sql.h"
#include "module/integration/Webhooks_API_Json.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/NetError.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ParseDateTime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace monitoramentoautenticacao {

// Very short secrets would mask ordinary text; they are not looked for.
constexpr int TamanhoMinimoSegredo = 4;

} // namespace monitoramentoautenticacao

// Returns status and text for any reply below 500, so a 404 comes back as an ordinary result that
// the caller must check. No reply at all, or a status of 500 and above, raises Excecao. The two
// response members are filled before the throw, which lets a catch block still report what
// arrived.
TF_IntegracaoMonitoramentoViagens::TResposta
TF_IntegracaoMonitoramentoViagens::Envia(const QByteArray& AMetodo, const QString& AUrl,
                                         const QByteArray& ACorpo, const QByteArray& ATipo,
                                         const QList<net::Header>& ACabecalhos)
{
    // A new request and an empty response; only the authenticator stays.
    m_statusResposta = 0;
    m_textoResposta.clear();
    restClient.headers.clear();
    // Credentials are handed over again for every request, so a change made by Autenticacao
    // applies from the next request on.
    restClient.setBasicAuth(m_basicUsuario, m_basicSenha);
    QList<net::Header> cabecalhos;
    if (!ATipo.isEmpty())
        cabecalhos.append({"Content-Type", ATipo});
    // The bearer header needs both the flag and a token: after a Basic login m_bearer is false,
    // and a token left from before is not sent. The caller's own headers are appended after these.
    if (m_bearer && !accessToken.isEmpty())
        cabecalhos.append({"Authorization", "Bearer " + accessToken.toUtf8()});
    cabecalhos += ACabecalhos;
    try {
        const net::HttpResponse r = restClient.send(AMetodo, QUrl(AUrl), ACorpo, cabecalhos);
        m_statusResposta = r.status;
        m_textoResposta = r.text();
    } catch (const net::Error& e) {
        if (e.status() == 0) {
            // No reply came: the reason (a reply past the size cap, a
            // time-out, a refused connection) stands where its text would.
            m_textoResposta = e.message();
            throw Excecao(e.message());
        }
        m_statusResposta = e.status();
        m_textoResposta = QString::fromUtf8(e.body());
        if (e.status() >= 500)
            throw Excecao(e.message());
    }
    return {m_statusResposta, m_textoResposta};
}

// Reopens the parameter query for one resource of one API. Callers read the row through the shared
// Q_ParametrosIntegracao, so another call replaces the row for all of them.
void TF_IntegracaoMonitoramentoViagens::AbreParametrosIntegracao(double AIdAPI, const QString& ARecurso)
{
    Q_ParametrosIntegracao->Close();
    Q_ParametrosIntegracao->ParamByName(QStringLiteral("recurso")).SetAsString(ARecurso);
    Q_ParametrosIntegracao->ParamByName(QStringLiteral("api")).SetAsFloat(AIdAPI);
    Q_ParametrosIntegracao->Open();
}

// Keeps one failure only: a later call overwrites all four values of an earlier one.
void TF_IntegracaoMonitoramentoViagens::Falha(int AStatus, const QString& ARecurso, const QString& AJsonEnvio,
                                              const QString& AIdentificador)
{
    vStatusCode = AStatus;
    vRecurso = ARecurso;
    vJsonEnvio = AJsonEnvio;
    vIdentificador = AIdentificador;
}

// The resource calls' configuration checks: the login first, then the resource.
bool TF_IntegracaoMonitoramentoViagens::RecursoParametrizado(double AIdAPI, const QString& ARecurso,
                                                             const QString& ANome)
{
    AbreParametrosIntegracao(AIdAPI, ARecurso);
    const db::Query& q = *Q_ParametrosIntegracao;
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("USUARIO")).AsString().isEmpty() ||
        q.FieldByName(QStringLiteral("SENHA")).AsString().isEmpty()) {
        Falha(999, ANome, {}, QStringLiteral("Autenticação Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"),
                  ui::clRed);
        return false;
    }
    // Only the requested name is raised to upper case, so the stored name must be in capitals:
    // asking for "login" matches "LOGIN" but not "Login".
    if (q.FieldByName(QStringLiteral("NOME_RECURSO")).AsString() != ARecurso.toUpper()) {
        Falha(999, ANome, {}, QStringLiteral("Recurso Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso ") + ARecurso +
                      QStringLiteral(" não parametrizado na API ") + JsonNumero(AIdAPI) +
                      QStringLiteral(", verifique no console de Integração."),
                  ui::clRed);
        return false;
    }
    return true;
}

// Returns true when the requests that follow may be sent, and false when a new token could not be
// obtained. Missing configuration does not return at all but ends in Abort, unlike
// RecursoParametrizado, which reports the same gaps by returning false.
bool TF_IntegracaoMonitoramentoViagens::Autenticacao(double AIdAPI, const QString& ARecurso)
{
    using monitoramentoautenticacao::TamanhoMinimoSegredo;
    exibirLog(QStringLiteral("Executando Autenticação"), ui::clBlack);
    AbreParametrosIntegracao(AIdAPI, ARecurso);
    const db::Query& q = *Q_ParametrosIntegracao;
    // Remembered so that no field is read when the query found no row. Such a case fails both
    // checks below: both messages appear, and the failure kept by Falha is the second, "Recurso
    // Pendente".
    const bool semLinha = q.IsEmpty();
    const QString usuario = semLinha ? QString() : q.FieldByName(QStringLiteral("USUARIO")).AsString();
    const QString senha = semLinha ? QString() : q.FieldByName(QStringLiteral("SENHA")).AsString();
    if (usuario.isEmpty() || senha.isEmpty()) {
        Falha(999, QStringLiteral("Authenticate"), {}, QStringLiteral("Autenticação Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"),
                  ui::clRed);
        vErro = true;
    }
    if (semLinha || q.FieldByName(QStringLiteral("NOME_RECURSO")).AsString() != ARecurso.toUpper()) {
        Falha(999, QStringLiteral("Authenticate"), {}, QStringLiteral("Recurso Pendente"));
        exibirLog(QStringLiteral("Atenção, recurso ") + ARecurso +
                      QStringLiteral(" não parametrizado na API ") + JsonNumero(AIdAPI) +
                      QStringLiteral(", verifique no console de Integração."),
                  ui::clRed);
        vErro = true;
    }
    // The flag is not reset in this method, so a value left true by an earlier step stops the
    // login here as well.
    if (vErro)
        rtl::Abort();
    // Registered before the first request goes out, so that a reply repeating the password can
    // already be masked.
    if (senha.size() >= TamanhoMinimoSegredo)
        restClient.addSecret(senha);

    const QString letra = LetraIntegracao();
    // Letter T means Basic authentication. Nothing is sent to verify the credentials here; they
    // are simply kept for Envia.
    if (letra == u"T") {
        m_basicUsuario = usuario;
        m_basicSenha = senha;
        m_bearer = false;
        return true;
    }
    // Only P and X work with tokens. For other letters no login step follows, and the
    // authentication members stay as they were.
    if (letra != u"P" && letra != u"X")
        return true;

    // A token within 120 minutes of its resource's pointer is used again;
    // no token or no pointer means none is valid.
    Q_ValidaToken->Close();
    Q_ValidaToken->ParamByName(QStringLiteral("recurso")).SetAsString(ARecurso);
    Q_ValidaToken->ParamByName(QStringLiteral("api")).SetAsFloat(AIdAPI);
    Q_ValidaToken->Open();
    const QString guardado =
        Q_ValidaToken->IsEmpty() ? QString() : Q_ValidaToken->FieldByName(QStringLiteral("TOKEN")).AsString();
    const QString validade = Q_ValidaToken->IsEmpty()
                                 ? QString()
                                 : Q_ValidaToken->FieldByName(QStringLiteral("VALIDADE_TOKEN")).AsString();
    bool resultado = true;
    // A token read back is as secret as one just received: a reply that
    // echoes it is masked in the log rows and on the form.
    if (guardado.size() >= TamanhoMinimoSegredo)
        restClient.addSecret(guardado);
    // Both texts are tested first, so an empty validity is not parsed as a date. The limit itself
    // still counts: a token valid until 10:00:00 is accepted at exactly 10:00:00.
    if (!guardado.isEmpty() && !validade.isEmpty() && rtl::Now() <= rtl::StrToDateTime(validade)) {
        accessToken = guardado;
    } else {
        const QString url = q.FieldByName(QStringLiteral("RECURSO")).AsString();
        QString envio;
        QByteArray corpo;
        QByteArray tipo;
        // Letter P sends the login as JSON, with the password under "uuid"; letter X sends an
        // OAuth password grant as a form. For X the log receives "{}" in place of the form body,
        // which contains the password.
        if (letra == u"P") {
            TJsonOrdenado json;
            json.AddString(QStringLiteral("operationCode"),
                           q.FieldByName(QStringLiteral("OPERADOR")).AsString());
            json.AddString(QStringLiteral("userCode"), usuario);
            json.AddString(QStringLiteral("uuid"), senha);
            envio = json.ToJson();
            corpo = envio.toUtf8();
            tipo = "application/json";
        } else {
            envio = QStringLiteral("{}");
            corpo = net::formEncode({{QStringLiteral("password"), senha},
                                     {QStringLiteral("username"), usuario},
                                     {QStringLiteral("grant_type"), QStringLiteral("password")}});
            tipo = "application/x-www-form-urlencoded";
        }
        const QString chaveToken = letra == u"P" ? QStringLiteral("token") : QStringLiteral("access_token");
        try {
            const TResposta r = Envia("POST", url, corpo, tipo);
            const QJsonDocument doc = QJsonDocument::fromJson(r.texto.toUtf8());
            const QString token = doc.isObject() ? doc.object().value(chaveToken).toString() : QString();
            // Covers a reply that is not a JSON object, lacks the key or holds something other
            // than a string there. A 401 also ends here if its body carries no token, since Envia
            // returns it without throwing.
            if (token.isEmpty())
                throw Excecao(r.texto);
            if (token.size() >= TamanhoMinimoSegredo)
                restClient.addSecret(token);
            // This local name hides the class member token, which belongs to the SMP calls; the
            // REST login lives in accessToken.
            accessToken = token;
            db::Params p;
            p.CreateParam(QStringLiteral("token")).SetAsString(token);
            p.CreateParam(QStringLiteral("api"))
                .SetAsFloat(q.FieldByName(QStringLiteral("ID_INTEGRACAO_API")).AsFloat());
            m_banco->Execute(QString::fromUtf8(monitoramentosql::GravaToken), p);
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Atualização Token"), r.texto, envio,
                                  RomaneioTexto(), r.status, AIdAPI);
        } catch (const std::exception&) {
            // Reached from a failed request, a reply without a token or a failed save. Falha
            // receives the status Envia recorded, which is 0 if no reply came, whereas the log row
            // carries 999.
            Falha(m_statusResposta, QStringLiteral("Authenticate"), envio,
                  QStringLiteral("Validação Token Pendente"));
            exibirLog(QStringLiteral("Erro ao executar ") + Mascara(m_textoResposta), ui::clRed);
            vErro = true;
            resultado = false;
            // The old token keeps its pointer: a failed request does not
            // make it count as fresh.
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Atualização Token Falha"), m_textoResposta,
                                  envio, RomaneioTexto(), 999, AIdAPI, false);
        }
    }
    // Both token letters pass through here, whether the token was reused, renewed or refused.
    // Clearing the Basic credentials and setting the flag makes Envia work with the bearer token
    // from now on.
    m_basicUsuario.clear();
    m_basicSenha.clear();
    m_bearer = true;
    return resultado;
}
