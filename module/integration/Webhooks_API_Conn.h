#pragma once

#include "module/integration/Webhooks_API_Json.h"

#include <QString>
#include <QStringList>

#include <memory>

class QNetworkAccessManager;

// The integration API row the client sends with (KORDA_MAT.INTEGRACAO_API).
struct TDadosAPI {
    bool Encontrada = false;
    double IdIntegracaoApi = 0;
    QString Nome;
    QString URL; // without its trailing "/"; empty when NULL
    QString Usuario;
    QString Senha;
    QString Token;
    int TempoLimiteMs = 0; // the time-out in force (TConexao::TempoLimiteMs)
};

// Client of the outside REST services an administrator configures in
// KORDA_MAT.INTEGRACAO_API (the services) and KORDA_MAT.INTEGRACAO_RECURSO
// (their operations). Sends one JSON request with HTTP Basic authentication,
// judges the reply by its "status" and "message" members and writes one row
// per exchange to KORDA_MAT.INTEGRACAO_LOG.
//
// Created for one piece of work and freed afterwards. Settings and
// resources are read on the shared connection. Log rows are autonomous
// writes (db::Database::ExecAutonomous): written at once outside a
// transaction, or queued and written right after the caller's transaction
// ends, so they survive its rollback and never wait on its locks.
//
// The exchange waits in a local event loop (user input held back) for at
// most the module's time-out (TempoLimiteMs); callers post while their save
// transaction is open, and a silent server must not keep its locks.
// Credentials never reach the log, the returned text or an exception.
class TConexao {
public:
    TConexao();
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    static constexpr int TempoLimitePadraoMs = 15000;
    // The time-out of an exchange, in milliseconds: the environment variable
    // KORDA_INTEGRACAO_TEMPO_LIMITE_MS, else the module setting
    // "Integracao/TempoLimiteMs"; 15 s when neither holds a positive number.
    static int TempoLimiteMs();
    // Texto with every form a peer may echo a secret in (as sent, JSON-escaped
    // in any mix, URL-encoded, Basic) masked; a short secret only where it
    // stands as a value of its own (net::maskSecrets).
    static QString MascaraSegredos(const QString& Texto, const QStringList& Segredos);

    // A resource of that name (case-insensitive) of an API whose name
    // contains ANomeApi (case-insensitive) and whose URL is set.
    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    // That resource's path (STORED_PROCEDURE); ANomeRecurso when none.
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
    // "delete" for D, "insert" for I, "update" for any other letter.
    static QString RetornaOperacao(const QString& AOperacao);
    // {"documento":..., "operacao":..., "id_integracao":<number>}
    static TJsonOrdenado RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                         const QString& Aid_integracao);

    // Sends AJson to URL + "/" + AServico of the API named ANomeApi with the
    // verb of AOperacao (I POST, U PUT, D DELETE; other letters send
    // nothing), logs the exchange under the label of AMetodoLog with CHAVE
    // Aid_integracao and returns the reply text (with AJsonRetorno "N": the
    // reply's status, raising its message when that is not "OK"). HTTP error
    // statuses come back as text; malformed replies, network errors and
    // time-outs raise Excecao after being logged.
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const TJsonOrdenado& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

    // The API row whose upper-cased name equals ANomeApi's.
    static TDadosAPI DadosAPI(const QString& ANomeApi);
    // {"errorCode":"404","status":"Erro","message":AMensagem}
    static QString RetornaJsonErro(const QString& AMensagem);
    // "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO" or "PATCH" by letter.
    static QString RotuloOperacao(const QString& ALetra);

    // The log row's situation, the resource's last message and the pending
    // flag for the HTTP status of an exchange.
    struct EstadoLog {
        QString situacao;
        QString ultimaMensagem;
        int resolve;
    };
    static EstadoLog EstadoPorStatus(int status);

    void GravaLogIntegracao(const QString& AServico, const QString& AMetodoLog, int AStatusCode,
                            const QString& AChave, const QString& AJsonEnvio, const QString& AJsonRetorno,
                            const QString& APrefixo, const QString& ANomeApi, const QString& AMensagem);

private:
    QString RetornaNomeRecurso(const QString& AServico, const QString& ANomeApi);
    // 0 POST, 1 PUT, 2 none (G), 3 DELETE, 4 none (other letters).
    static int IndiceOperacao(const QString& AOperacao);
    // Masks the current API's password, token and Basic credentials in a text.
    QString OcultaCredenciais(const QString& Texto) const;

    std::unique_ptr<QNetworkAccessManager> idHTTP;
    TDadosAPI m_api; // the API of the exchange in progress
};
