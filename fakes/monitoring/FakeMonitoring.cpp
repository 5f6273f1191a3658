#include "fakes/monitoring/FakeMonitoring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

namespace fakes {

QByteArray FakeMonitoring::Call::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

FakeMonitoring::FakeMonitoring(QObject* parent)
    : QObject(parent)
{
    m_server.fallback([this](const HttpRequest& request) { return respond(request); });
}

// A segment "*" or ":name" stands for any one segment.
bool FakeMonitoring::matches(const QString& pattern, const QString& path)
{
    const QStringList esperado = pattern.split(u'/');
    const QStringList recebido = path.split(u'/');
    if (esperado.size() != recebido.size())
        return false;
    for (qsizetype i = 0; i < esperado.size(); ++i) {
        const QString& e = esperado[i];
        if (e == u"*" || (e.startsWith(u':') && !recebido[i].isEmpty()))
            continue;
        if (e != recebido[i])
            return false;
    }
    return true;
}

void FakeMonitoring::answer(const QByteArray& method, const QString& pattern, int status,
                            const QByteArray& json)
{
    m_queued[{method, pattern}].push_back({status, json});
}

void FakeMonitoring::setDefault(const QByteArray& method, const QString& pattern, int status,
                                const QByteArray& json)
{
    m_defaults[{method, pattern}] = {status, json};
}

QList<FakeMonitoring::Call> FakeMonitoring::calls(const QByteArray& method, const QString& pattern) const
{
    QList<Call> found;
    for (const Call& c : m_calls)
        if (c.method == method && matches(pattern, QString::fromLatin1(c.rawPath)))
            found.append(c);
    return found;
}

HttpAnswer FakeMonitoring::respond(const HttpRequest& request)
{
    Call call;
    call.method = request.method;
    call.rawPath = request.path();
    call.target = request.target;
    call.path = QUrl::fromPercentEncoding(call.rawPath);
    call.body = request.body;
    call.headers = request.headers;
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &erro);
    if (erro.error == QJsonParseError::NoError)
        call.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        call.form = request.form();
    m_calls.append(call);

    const auto json = [](const Scripted& s) {
        return HttpAnswer::bytes(s.json, "application/json; charset=utf-8", s.status);
    };
    // Trafegus serves only the applications it registered.
    if (call.path.startsWith(u"/trafegus/") && call.header("X-App-Trafegus").trimmed().isEmpty())
        return json({401, R"({"error":"X-App-Trafegus não informado"})"});
    for (auto& [key, fila] : m_queued)
        if (key.first == request.method && !fila.empty() &&
            matches(key.second, QString::fromLatin1(call.rawPath))) {
            const Scripted s = fila.front();
            fila.pop_front();
            return json(s);
        }
    for (const auto& [key, s] : m_defaults)
        if (key.first == request.method && matches(key.second, QString::fromLatin1(call.rawPath)))
            return json(s);
    return json({404, R"({"error":"rota desconhecida"})"});
}

void FakeMonitoring::servesDemo()
{
    setDefault("POST", QString::fromLatin1(PathFindToken), 200, R"({"token":"pf-demo-token"})");
    setDefault("POST", QString::fromLatin1(PathFindCarregamento), 200, R"({"message":"ok"})");
    setDefault("POST", QString::fromLatin1(PathFindLiberacao), 202, R"({"status":"PENDING"})");
    setDefault("GET", QString::fromLatin1(PathFindLiberacao), 200, R"({"status":"DONE"})");
    setDefault("POST", QString::fromLatin1(PathFindReversao), 200, R"({"status":"REVERTED"})");
    const auto busca = [](const char* caminho) -> QString { return QString::fromLatin1(caminho) + u"/*"; };
    setDefault("GET", busca(TrafegusVeiculo), 200, R"({"veiculo":[{"codigo":"7001"}]})");
    setDefault("GET", busca(TrafegusMotorista), 200, R"({"motorista":[{"codigo":"8001"}]})");
    setDefault("GET", busca(TrafegusAjudante), 200, R"({"codigo":"8002"})");
    setDefault("GET", busca(TrafegusTransportador), 200, R"({"transportador":[{"codigo":"9001"}]})");
    setDefault("POST", QString::fromLatin1(TrafegusVeiculo), 200, R"({"codigo_veiculo":"7001"})");
    setDefault("POST", QString::fromLatin1(TrafegusMotorista), 200, R"({"codigo_motorista":"8001"})");
    setDefault("POST", QString::fromLatin1(TrafegusAjudante), 200, R"({"codigo_embarcador":"8002"})");
    setDefault("POST", QString::fromLatin1(TrafegusTransportador), 200, R"({"codigo_transportador":"9001"})");
    setDefault("POST", QString::fromLatin1(TrafegusViagem), 200,
               R"({"mensagem":[{"viagem":{"cod_viagem":"55501"}}]})");
    setDefault("PUT", QString::fromLatin1(TrafegusStatusViagem), 201, R"({"status":"ok"})");
    setDefault("POST", QString::fromLatin1(RavexToken), 200, R"({"access_token":"rx-demo-token"})");
    const auto ravex = [this](const char* metodo, const char* caminho, const char* resposta) {
        setDefault(metodo, QString::fromLatin1(caminho), 200, resposta);
    };
    ravex("POST", RavexGrupoReferencia, R"({"success":true,"data":"GR-1"})");
    ravex("POST", RavexPontoReferencia, R"({"success":true,"data":"PR-1"})");
    ravex("GET", RavexEstado, R"({"success":true,"id":"UF-50"})");
    ravex("GET", RavexCidade, R"({"success":true,"id":"CI-5002"})");
    ravex("POST", RavexProduto, R"({"success":true,"data":"PD-1"})");
    ravex("POST", RavexPedido, R"({"success":true,"data":"PE-1"})");
    ravex("POST", RavexItemPedido, R"({"success":true,"data":"IP-1"})");
    ravex("POST", RavexTipoVeiculo, R"({"success":true,"data":"TV-1"})");
    setDefault("GET", QString::fromLatin1(RavexTransportadora) + u'*', 200, R"({"success":false})");
    ravex("POST", RavexVeiculo, R"({"success":true,"data":"VE-1"})");
    setDefault("GET", QString::fromLatin1(RavexViagemIdentificador) + u'*', 200, R"({"success":false})");
    ravex("POST", RavexViagem, R"({"success":true,"data":"75301"})");
    ravex("GET", RavexLocalizaEntrega, R"({"success":false})");
    ravex("POST", RavexEntrega, R"({"success":true,"data":"EN-1"})");
    ravex("POST", RavexNota, R"({"success":true,"data":"NF-1"})");
    ravex("POST", RavexItemNota, R"({"success":true,"data":"IN-1"})");
    ravex("PUT", RavexCancelaViagem, R"({"success":true})");
    setDefault("GET", QStringLiteral("/ravex/rotas"), 200, R"({"success":true,"data":[]})");
    ravex("GET", RavexItensRota, R"({"success":true,"data":[]})");
    ravex("PUT", RavexCancelaRota, R"({"success":true,"data":"Rota cancelada"})");
    ravex("PUT", RavexCancelaPedidos, R"({"success":true,"data":"Pedidos cancelados"})");
}

} // namespace fakes
