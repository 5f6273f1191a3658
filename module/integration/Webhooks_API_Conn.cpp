/*
 * Looks up integration APIs and their resources in KORDA_MAT and exchanges JSON with them over
 * HTTP. In RequestJson, DadosAPI loads address, credentials and time limit into m_api,
 * IndiceOperacao picks the HTTP method, and the reply is awaited in a local event loop, checked
 * and logged. OcultaCredenciais reads the same m_api, so it masks the credentials of the API
 * loaded last. Some failures come back as JSON text and others as Excecao, so callers have to
 * handle both.
 */
#include "module/integration/Webhooks_API_Conn.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/net/ResponseCap.h"
#include "platform/net/Secrets.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// A failure of the exchange; refused marks a connection the server refused.
struct FalhaRequisicao {
    // May still hold credentials; RequestJson masks them before the text is logged or raised.
    QString mensagem;
    // Selects the code written to the log: 10061 when true, otherwise 404.
    bool recusada = false;
};

std::unique_ptr<db::Query> novaQuery()
{
    return std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
}

// The target without any user information, for messages.
QString urlVisivel(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace

TConexao::TConexao()
    : idHTTP(std::make_unique<net::CappedNetworkAccessManager>())
{
    // Redirects are the caller's business, as an error status.
    idHTTP->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TConexao::~TConexao() = default;

// The resource name must match whole, while the API name needs just to occur in A.NOME, both
// regardless of case: "safe" finds "Portal SafeTrace". An API without a URL does not count.
bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso)
{
    auto q = novaQuery();
    q->SQL.Add(QStringLiteral("SELECT COUNT(*) QUANTIDADE"));
    q->SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API A, KORDA_MAT.INTEGRACAO_RECURSO R"));
    q->SQL.Add(QStringLiteral(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"));
    q->SQL.Add(QStringLiteral("   AND UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)"));
    q->SQL.Add(QStringLiteral("   AND INSTR(UPPER(A.NOME), UPPER(:nome_api)) > 0"));
    q->SQL.Add(QStringLiteral("   AND A.URL IS NOT NULL"));
    q->ParamByName(QStringLiteral("nome_recurso")).SetAsString(ANomeRecurso);
    q->ParamByName(QStringLiteral("nome_api")).SetAsString(ANomeApi);
    q->Open();
    return q->Fields(0).AsInteger() > 0;
}

// Matches like RecursoHabilitado. Without a row, the resource name itself serves as the service
// name.
QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso)
{
    auto q = novaQuery();
    q->SQL.Add(QStringLiteral("SELECT R.STORED_PROCEDURE"));
    q->SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API A, KORDA_MAT.INTEGRACAO_RECURSO R"));
    q->SQL.Add(QStringLiteral(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"));
    q->SQL.Add(QStringLiteral("   AND UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)"));
    q->SQL.Add(QStringLiteral("   AND INSTR(UPPER(A.NOME), UPPER(:nome_api)) > 0"));
    q->SQL.Add(QStringLiteral("   AND A.URL IS NOT NULL"));
    q->ParamByName(QStringLiteral("nome_recurso")).SetAsString(ANomeRecurso);
    q->ParamByName(QStringLiteral("nome_api")).SetAsString(ANomeApi);
    q->Open();
    return q->IsEmpty() ? ANomeRecurso : q->Fields(0).AsString();
}

// The reverse of RetornaNomeServico: searches by stored procedure and returns an unknown service
// unchanged.
QString TConexao::RetornaNomeRecurso(const QString& AServico, const QString& ANomeApi)
{
    auto q = novaQuery();
    q->SQL.Add(QStringLiteral("SELECT R.NOME_RECURSO"));
    q->SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API A, KORDA_MAT.INTEGRACAO_RECURSO R"));
    q->SQL.Add(QStringLiteral(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"));
    q->SQL.Add(QStringLiteral("   AND UPPER(R.STORED_PROCEDURE) = UPPER(:servico)"));
    q->SQL.Add(QStringLiteral("   AND INSTR(UPPER(A.NOME), UPPER(:nome_api)) > 0"));
    q->SQL.Add(QStringLiteral("   AND A.URL IS NOT NULL"));
    q->ParamByName(QStringLiteral("servico")).SetAsString(AServico);
    q->ParamByName(QStringLiteral("nome_api")).SetAsString(ANomeApi);
    q->Open();
    return q->IsEmpty() ? AServico : q->Fields(0).AsString();
}

QString TConexao::RetornaOperacao(const QString& AOperacao)
{
    const QString letra = AOperacao.left(1).toUpper();
    if (letra == u"D")
        return QStringLiteral("delete");
    if (letra == u"I")
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

TJsonOrdenado TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                        const QString& Aid_integracao)
{
    TJsonOrdenado json;
    json.AddString(QStringLiteral("documento"), ADocumento);
    json.AddString(QStringLiteral("operacao"), AOperacao);
    json.AddNumeroTexto(QStringLiteral("id_integracao"), JsonNumeroDoTexto(Aid_integracao));
    return json;
}

// The result is both the index into rotulos in RotuloOperacao and the case label in RequestJson,
// so the three places must change together. Letters other than I, U, G and D share 4.
int TConexao::IndiceOperacao(const QString& AOperacao)
{
    if (AOperacao.isEmpty())
        throw Excecao(QStringLiteral("Operação da integração não informada."));
    switch (AOperacao.at(0).toUpper().unicode()) {
    case u'I':
        return 0;
    case u'U':
        return 1;
    case u'G':
        return 2;
    case u'D':
        return 3;
    default:
        return 4;
    }
}

QString TConexao::RotuloOperacao(const QString& ALetra)
{
    // In the order of IndiceOperacao, whose results 0 to 4 fit the five entries: "d" gives 3,
    // EXCLUSÃO.
    static const QString rotulos[] = {QStringLiteral("INCLUSÃO"), QStringLiteral("ALTERAÇÃO"),
                                      QStringLiteral("CONSULTA"), QStringLiteral("EXCLUSÃO"),
                                      QStringLiteral("PATCH")};
    return rotulos[IndiceOperacao(ALetra)];
}

// Carries status and message, the names RequestJson expects in a server's reply, so a local
// failure can be read the same way.
QString TConexao::RetornaJsonErro(const QString& AMensagem)
{
    TJsonOrdenado erro;
    erro.AddString(QStringLiteral("errorCode"), QStringLiteral("404"));
    erro.AddString(QStringLiteral("status"), QStringLiteral("Erro"));
    erro.AddString(QStringLiteral("message"), AMensagem);
    return erro.ToJson();
}

// The name must match whole here, unlike in the lookups above. Without a row the URL stays empty,
// which RequestJson reports. The time limit is set before that return, so it is filled in both
// cases.
TDadosAPI TConexao::DadosAPI(const QString& ANomeApi)
{
    auto q = novaQuery();
    q->SQL.Add(
        QStringLiteral("SELECT ID_INTEGRACAO_API, NOME, URL, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA,"));
    q->SQL.Add(QStringLiteral("       TOKEN"));
    q->SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API"));
    q->SQL.Add(QStringLiteral(" WHERE UPPER(NOME) = UPPER(:nome_api)"));
    q->ParamByName(QStringLiteral("nome_api")).SetAsString(ANomeApi);
    q->Open();
    TDadosAPI api;
    api.TempoLimiteMs = TempoLimiteMs();
    if (q->IsEmpty())
        return api;
    api.Encontrada = true;
    api.IdIntegracaoApi = q->FieldByName(QStringLiteral("ID_INTEGRACAO_API")).AsFloat();
    api.Nome = q->FieldByName(QStringLiteral("NOME")).AsString();
    api.URL = q->FieldByName(QStringLiteral("URL")).AsString();
    // RequestJson puts its own slash between URL and service: "/api/" is cut to "/api", and
    // "itens" then gives "/api/itens". One slash is removed, not several.
    if (api.URL.endsWith(u'/'))
        api.URL.chop(1);
    api.Usuario = q->FieldByName(QStringLiteral("USUARIO")).AsString();
    api.Senha = q->FieldByName(QStringLiteral("SENHA")).AsString();
    api.Token = q->FieldByName(QStringLiteral("TOKEN")).AsString();
    return api;
}

// The environment variable goes before the stored setting. If it is filled but not a positive
// number, such as "abc" or "-5", the default applies and the setting is not consulted.
int TConexao::TempoLimiteMs()
{
    QString valor = qEnvironmentVariable("KORDA_INTEGRACAO_TEMPO_LIMITE_MS");
    if (valor.isEmpty())
        valor = QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
                    .value(QStringLiteral("Integracao/TempoLimiteMs"))
                    .toString();
    bool ok = false;
    const qlonglong tempo = valor.trimmed().toLongLong(&ok);
    if (!ok || tempo <= 0)
        return TempoLimitePadraoMs;
    // Capped at one day, which fits an int: 90000000 comes back as 86400000.
    return int(std::min<qlonglong>(tempo, 24 * 3600 * 1000));
}

QString TConexao::MascaraSegredos(const QString& Texto, const QStringList& Segredos)
{
    // A short secret is masked only where it stands as a value of its own.
    return net::maskSecrets(Texto, Segredos);
}

QString TConexao::OcultaCredenciais(const QString& Texto) const
{
    // The same Base64 pair that RequestJson sends in the Authorization header, so an echoed header
    // is masked as well as the password or token alone.
    const QString basic = QString::fromLatin1((m_api.Usuario + u':' + m_api.Senha).toUtf8().toBase64());
    return MascaraSegredos(Texto, {basic, m_api.Senha, m_api.Token});
}

// Returns the reply text, or "OK" when AJsonRetorno is "N". A failed exchange or a reply of
// unexpected form raises Excecao, whereas a missing URL or a status outside 200 to 299 comes back
// as text. AStatusCode is written only once an HTTP status has arrived; until then it keeps the
// caller's value.
QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const TJsonOrdenado& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno)
{
    const QString envio = AJson.ToJson();
    const QByteArray corpo = envio.toUtf8();

    // Loaded ahead of the try, because the handlers below mask with m_api. An error in this step
    // reaches the caller without a log entry.
    m_api = DadosAPI(ANomeApi);
    if (m_api.URL.isEmpty())
        return RetornaJsonErro(QStringLiteral("URL API não informado."));

    QString respostaGuardada;
    // Needed besides the text, because the reply kept for the log may itself be empty.
    bool guardou = false;
    try {
        const QUrl alvo(m_api.URL + u'/' + AServico);
        QNetworkRequest req(alvo);
        req.setRawHeader("Content-Type", "application/json");
        req.setRawHeader("Content-Encoding", "UTF-8");
        req.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        req.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
        req.setRawHeader("Authorization",
                         "Basic " + (m_api.Usuario + u':' + m_api.Senha).toUtf8().toBase64());

        QNetworkReply* reply = nullptr;
        switch (IndiceOperacao(AOperacao)) {
        case 0:
            reply = idHTTP->post(req, corpo);
            break;
        case 1:
            reply = idHTTP->put(req, corpo);
            break;
        case 3:
            // deleteResource takes no body, so DELETE goes out as a custom request.
            reply = idHTTP->sendCustomRequest(req, "DELETE", corpo);
            break;
        default:
            break; // G and other letters send nothing
        }

        QString texto;
        if (reply) {
            // Frees the reply on every way out, exceptions included. Being declared before the
            // loop and the timer, it is destroyed after them.
            std::unique_ptr<QNetworkReply> dono(reply);
            QEventLoop espera;
            QTimer limite;
            limite.setSingleShot(true);
            bool esgotado = false;
            QObject::connect(reply, &QNetworkReply::finished, &espera, &QEventLoop::quit);
            QObject::connect(&limite, &QTimer::timeout, &espera, [&] {
                esgotado = true;
                espera.quit();
            });
            limite.start(m_api.TempoLimiteMs);
            // A reply that has already finished does not signal again, and the loop would then run
            // until the limit. User input is held back during the wait, but other events are still
            // handled.
            if (!reply->isFinished())
                espera.exec(QEventLoop::ExcludeUserInputEvents);
            // Both tests are needed: a reply that finished just as the timer fired is still used.
            if (esgotado && !reply->isFinished()) {
                reply->abort();
                throw FalhaRequisicao{QStringLiteral("Tempo limite de %1 ms esgotado sem resposta de %2")
                                          .arg(m_api.TempoLimiteMs)
                                          .arg(urlVisivel(alvo))};
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            texto = QString::fromUtf8(net::replyBody(*reply));
            // No status means that no HTTP answer came, as with an unknown host or a refused
            // connection. The error text may quote the full address, which is replaced by the one
            // without user information.
            if (!status.isValid()) {
                throw FalhaRequisicao{reply->errorString().replace(alvo.toString(), urlVisivel(alvo)),
                                      reply->error() == QNetworkReply::ConnectionRefusedError};
            }
            AStatusCode = status.toInt();
            // Redirects land here too, as they are not followed: a 302 is returned as text just
            // like a 500. The log entry gets the request but not the reply.
            if (AStatusCode < 200 || AStatusCode > 299) {
                // The reply goes on to the error dialog: a server that echoes
                // what it was sent must not show the credentials there.
                const QString resultado = AStatusCode == 403 && texto.trimmed().isEmpty()
                                              ? RetornaJsonErro(QStringLiteral("403 : Permissão negada"))
                                              : OcultaCredenciais(texto);
                GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, QString(),
                                   QString(), ANomeApi, QString());
                return resultado;
            }
        }

        // Renamed ahead of the check below, which asks for message. 10 is the length of mensagem
        // with its two quotes.
        const qsizetype pos = texto.indexOf(u"\"mensagem\"");
        if (pos >= 0)
            texto.replace(pos, 10, QStringLiteral("\"message\""));
        // A text search, not a parse, so a nested status passes as well; the parsed object is
        // therefore tested again further down.
        if (!texto.contains(u"status") || !texto.contains(u"message")) {
            respostaGuardada = texto;
            guardou = true;
            throw FalhaRequisicao{
                QStringLiteral("Atenção Json fora do padrão esperado pelo Kolvarin ERP! Campos "
                               "esperados: status e message, por favor verifique!")};
        }

        // Logged before the status value is judged. With AJsonRetorno "N", a reply whose status is
        // "Erro" is logged here and again by the handler below, which raises its message.
        GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, texto, QString(),
                           ANomeApi, QString());

        if (AJsonRetorno != u"N")
            return texto;
        const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
        if (!doc.isObject())
            throw FalhaRequisicao{QStringLiteral("A resposta do servidor não é um objeto JSON válido.")};
        const QJsonObject obj = doc.object();
        if (!obj.contains(u"status"))
            return texto;
        // toVariant turns numbers and booleans into text too. The comparison is exact, so "ok"
        // counts as a failure.
        const QString valor = obj.value(u"status").toVariant().toString();
        if (valor != u"OK")
            throw FalhaRequisicao{obj.value(u"message").toVariant().toString()};
        return valor;
    } catch (const FalhaRequisicao& f) {
        // FalhaRequisicao is not a std::exception, hence this handler of its own. The log gets the
        // kept reply with the message beside it, or else an error JSON made from the message.
        const QString mensagem = OcultaCredenciais(f.mensagem);
        GravaLogIntegracao(AServico, AMetodoLog, f.recusada ? 10061 : 404, Aid_integracao, envio,
                           guardou ? respostaGuardada : RetornaJsonErro(mensagem), QString(), ANomeApi,
                           guardou ? mensagem : QString());
        throw Excecao(mensagem);
    } catch (const std::exception& e) {
        // Takes the remaining exceptions, but not the Excecao raised just above: handlers of one
        // try do not catch each other's.
        const QString mensagem = OcultaCredenciais(MensagemDe(e));
        GravaLogIntegracao(AServico, AMetodoLog, 404, Aid_integracao, envio, RetornaJsonErro(mensagem),
                           QString(), ANomeApi, QString());
        throw Excecao(mensagem);
    }
}
