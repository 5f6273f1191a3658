#include "fakes/boleto/FakeBoletoService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace fakes {

namespace {

HttpAnswer json(const QJsonObject& object, int status = 200)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json; charset=utf-8"};
}

QString protocolOf(const QString& id, const FakeBoletoService::Boleto& b)
{
    return b.protocol.isEmpty() ? u'P' + id : b.protocol;
}

} // namespace

FakeBoletoService::FakeBoletoService(QObject* parent)
    : QObject(parent)
{
    m_main.handle("POST", includePath, [this](const HttpRequest& r) { return include(r); });
    m_main.handle("GET", consultPath, [this](const HttpRequest& r) { return consult(r); });
    m_main.handle("POST", printRequestPath, [this](const HttpRequest& r) { return printRequest(r); });
    m_main.handle("POST", discardPath, [this](const HttpRequest& r) { return discard(r); });
}

bool FakeBoletoService::start()
{
    return m_main.start() && m_print.start();
}

const FakeBoletoService::Boleto* FakeBoletoService::boleto(const QString& id) const
{
    if (const auto it = m_boletos.find(id); it != m_boletos.end())
        return &it->second;
    static const Boleto ready;
    return m_included.contains(id) ? &ready : nullptr;
}

HttpAnswer FakeBoletoService::include(const HttpRequest& request)
{
    const QJsonArray boletos = QJsonDocument::fromJson(request.body).array();
    if (boletos.size() != 1)
        return HttpAnswer::text(QStringLiteral("{\"_status\":\"erro\",\"_mensagem\":\"lote inválido\"}"),
                                400);
    const QString nossoNumero =
        boletos.at(0).toObject().value(QStringLiteral("TituloNossoNumero")).toString();
    Include answer = Include::success(QStringLiteral("PB%1").arg(++m_next));
    if (const auto it = m_includes.find(nossoNumero); it != m_includes.end())
        answer = it->second;
    if (answer.kind == Include::Kind::Status)
        return {answer.status, answer.body, "application/json; charset=utf-8"};
    QJsonObject dados{{QStringLiteral("_sucesso"), QJsonArray{}}, {QStringLiteral("_falha"), QJsonArray{}}};
    if (answer.kind == Include::Kind::Success) {
        m_included << answer.id;
        dados[QStringLiteral("_sucesso")] =
            QJsonArray{QJsonObject{{QStringLiteral("idintegracao"), answer.id},
                                   {QStringLiteral("situacao"), QStringLiteral("SALVO")},
                                   {QStringLiteral("TituloNossoNumero"), nossoNumero}}};
    } else {
        QJsonObject falhaDados{{QStringLiteral("TituloNossoNumero"), nossoNumero}};
        if (!answer.id.isEmpty())
            falhaDados[QStringLiteral("idintegracao")] = answer.id;
        const QJsonValue erros = QJsonDocument::fromJson("[" + answer.errors + "]").array().at(0);
        dados[QStringLiteral("_falha")] =
            QJsonArray{QJsonObject{{QStringLiteral("_dados"), falhaDados},
                                   {QStringLiteral("_erro"), QJsonObject{{QStringLiteral("erros"), erros}}}}};
    }
    return json({{QStringLiteral("_status"), QStringLiteral("sucesso")}, {QStringLiteral("_dados"), dados}});
}

HttpAnswer FakeBoletoService::consult(const HttpRequest& request)
{
    QString id = request.query(QStringLiteral("IdIntegracao"));
    if (id.isEmpty())
        id = request.query(QStringLiteral("idIntegracao"));
    QJsonArray dados;
    if (const Boleto* b = boleto(id); b && b->found)
        dados.append(QJsonObject{{QStringLiteral("IdIntegracao"), id},
                                 {QStringLiteral("situacao"), b->situation},
                                 {QStringLiteral("motivo"), b->reason}});
    return json({{QStringLiteral("_status"), QStringLiteral("sucesso")}, {QStringLiteral("_dados"), dados}});
}

HttpAnswer FakeBoletoService::printRequest(const HttpRequest& request)
{
    const QString id = QJsonDocument::fromJson(request.body)
                           .object()
                           .value(QStringLiteral("Boletos"))
                           .toArray()
                           .at(0)
                           .toString();
    const Boleto* b = boleto(id);
    if (!b)
        return json({{QStringLiteral("_status"), QStringLiteral("erro")},
                     {QStringLiteral("_mensagem"), QStringLiteral("Boleto não encontrado")}},
                    404);
    switch (b->print) {
    case Print::Failure:
        return json(
            {{QStringLiteral("_status"), QStringLiteral("erro")},
             {QStringLiteral("_mensagem"), QStringLiteral("Impressão com FALHA")},
             {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("situacao"), QStringLiteral("FALHA")}}}});
    case Print::NoData:
        return json({{QStringLiteral("_status"), QStringLiteral("sucesso")}});
    case Print::Ready:
    case Print::Processing:
        break;
    }
    const QString protocol = protocolOf(id, *b);
    m_fetches[id] = 0;
    m_print.handle("GET", QByteArray(printFetchPrefix) + QUrl::toPercentEncoding(protocol),
                   [this, id](const HttpRequest&) { return fetch(id); });
    QJsonObject dados{{QStringLiteral("protocolo"), protocol}};
    if (b->print == Print::Processing)
        dados[QStringLiteral("situacao")] = QStringLiteral("PROCESSANDO");
    return json({{QStringLiteral("_status"), QStringLiteral("sucesso")}, {QStringLiteral("_dados"), dados}});
}

HttpAnswer FakeBoletoService::fetch(const QString& id)
{
    const Boleto* b = boleto(id);
    if (!b)
        return HttpAnswer::text(QStringLiteral("protocolo desconhecido"), 404);
    if (m_fetches[id]++ < b->pendingFetches)
        return json({{QStringLiteral("_status"), QStringLiteral("sucesso")},
                     {QStringLiteral("_dados"),
                      QJsonObject{{QStringLiteral("situacao"), QStringLiteral("PROCESSANDO")}}}});
    return HttpAnswer::bytes(b->pdf, "application/pdf");
}

HttpAnswer FakeBoletoService::discard(const HttpRequest& request)
{
    for (const QJsonValue& v : QJsonDocument::fromJson(request.body).array())
        m_discarded << v.toString();
    return json({{QStringLiteral("_status"), QStringLiteral("sucesso")}});
}

} // namespace fakes
