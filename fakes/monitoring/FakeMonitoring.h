#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <deque>
#include <map>

namespace fakes {

// The trip-monitoring providers' REST services (PathFind, Trafegus, Ravex)
// on one loopback server. Answers are scripted by method and path pattern:
// a pattern is a path whose "*" (or ":name") segments match any one
// segment of the path as sent, still percent-encoded
// ("/pathfind/rotas/*/liberacao"). Each pattern answers from its queue
// first, then its default; a path no pattern matches answers 404 with
// {"error":"rota desconhecida"}; a Trafegus path without the header
// "X-App-Trafegus" answers 401. Every request is recorded with its body
// parsed (JSON, or form fields).
//
// The paths the demo configures its resources with are the constants
// below; servesDemo() makes every one of them answer as a working service.
class FakeMonitoring : public QObject {
public:
    // PathFind (bearer token).
    static constexpr char PathFindToken[] = "/pathfind/auth";
    static constexpr char PathFindCarregamento[] = "/pathfind/carregamento";
    static constexpr char PathFindLiberacao[] = "/pathfind/rotas/:idRoute/liberacao";
    static constexpr char PathFindReversao[] = "/pathfind/rotas/:idRoute/reverter";
    // Trafegus (Basic); the lookups take the key as a last segment.
    static constexpr char TrafegusVeiculo[] = "/trafegus/veiculo";
    static constexpr char TrafegusMotorista[] = "/trafegus/motorista";
    static constexpr char TrafegusAjudante[] = "/trafegus/ajudante";
    static constexpr char TrafegusTransportador[] = "/trafegus/transportador";
    static constexpr char TrafegusViagem[] = "/trafegus/viagem";
    static constexpr char TrafegusStatusViagem[] = "/trafegus/viagem/:id_viagem/status";
    // Ravex (bearer token).
    static constexpr char RavexToken[] = "/ravex/token";
    static constexpr char RavexGrupoReferencia[] = "/ravex/grupos-referencia";
    static constexpr char RavexPontoReferencia[] = "/ravex/pontos-referencia";
    static constexpr char RavexEstado[] = "/ravex/paises/:pais/estados/:sigla";
    static constexpr char RavexCidade[] = "/ravex/estados/:estadoId/cidades/:nome";
    static constexpr char RavexProduto[] = "/ravex/produtos";
    static constexpr char RavexPedido[] = "/ravex/pedidos";
    static constexpr char RavexItemPedido[] = "/ravex/pedidos/:id_pedido/itens";
    static constexpr char RavexTipoVeiculo[] = "/ravex/tipos-veiculo";
    static constexpr char RavexTransportadora[] = "/ravex/transportadoras/"; // the CNPJ follows
    static constexpr char RavexVeiculo[] = "/ravex/veiculos";
    static constexpr char RavexViagemIdentificador[] =
        "/ravex/viagens/identificador/"; // the manifest follows
    static constexpr char RavexViagem[] = "/ravex/viagens";
    static constexpr char RavexEntrega[] = "/ravex/viagens/:id_viagem_monitoramento/entregas";
    static constexpr char RavexLocalizaEntrega[] =
        "/ravex/viagens/:id_viagem_monitoramento/entregas/:id_integracao_ravex_pedido";
    static constexpr char RavexNota[] =
        "/ravex/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas";
    static constexpr char RavexItemNota[] =
        "/ravex/viagens/:id_viagem_monitoramento/entregas/"
        ":id_entrega_monitoramento/notas/:id_integracao_monitoramento_nota/itens";
    static constexpr char RavexCancelaViagem[] = "/ravex/viagens/:id_viagem_monitoramento/cancelamento";
    static constexpr char RavexRotas[] = "/ravex/rotas?"; // the window follows as query
    static constexpr char RavexItensRota[] = "/ravex/rotas/:id_rota/pedidos";
    static constexpr char RavexCancelaRota[] = "/ravex/roteiros/:roteiro_integracao_ravex/cancelamento";
    static constexpr char RavexCancelaPedidos[] =
        "/ravex/roteiros/:roteiro_integracao_ravex/pedidos/cancelamento";

    struct Call {
        QByteArray method;
        QString path;       // decoded
        QByteArray rawPath; // as sent, percent-encoded
        QByteArray target;  // path and query as sent
        QByteArray body;
        QJsonValue json;                     // the body parsed; Undefined when it is not JSON
        QList<QPair<QString, QString>> form; // fields of a form-encoded body
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray& name) const;
    };

    explicit FakeMonitoring(QObject* parent = nullptr);

    bool start() { return m_server.start(); }
    void stop() { m_server.stop(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const { return m_server.baseUrl(); }

    // The answer to the next request matching the pattern.
    void answer(const QByteArray& method, const QString& pattern, int status, const QByteArray& json);
    // The pattern's answer whenever its queue is empty.
    void setDefault(const QByteArray& method, const QString& pattern, int status, const QByteArray& json);
    // Every path above answers as a working service: tokens issued, every
    // vehicle, driver, assistant and carrier known, trips inserted and moved,
    // releases accepted, done and reverted.
    void servesDemo();

    const QList<Call>& calls() const { return m_calls; }
    // The calls of one method whose path matches the pattern.
    QList<Call> calls(const QByteArray& method, const QString& pattern) const;
    void clearCalls() { m_calls.clear(); }

private:
    struct Scripted {
        int status = 200;
        QByteArray json;
    };
    using Key = QPair<QByteArray, QString>;
    HttpAnswer respond(const HttpRequest& request);
    static bool matches(const QString& pattern, const QString& path);

    FakeHttpServer m_server;
    std::map<Key, std::deque<Scripted>> m_queued;
    std::map<Key, Scripted> m_defaults;
    QList<Call> m_calls;
};

} // namespace fakes
