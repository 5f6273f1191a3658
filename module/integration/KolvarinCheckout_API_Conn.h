#pragma once

#include "module/integration/Webhooks_API_Conn.h"
#include "module/integration/Webhooks_API_Json.h"

#include <QString>

// Client of the card checkout's REST service, the twin of TConexao for APIs
// identified by ID_INTEGRACAO_API: Basic or bearer authentication, a JSON
// body on every verb, the checkout's reply to an expired link, the bearer
// token's refresh and one log row per exchange.
//
// Created for one operation and freed afterwards. Its writes (token, log)
// are autonomous (db::Database::ExecAutonomous): they commit on their own
// and survive a rollback of the caller's transaction; one written while
// that transaction is open is queued until it ends and is not visible
// before, so a token refreshed here is used from memory. Passwords and
// tokens never reach the log or a message.
class TKolvarinCheckoutConn {
public:
    enum class TAutenticacao { BASIC, OAUTH2 };

    // The API row by ID_INTEGRACAO_API (text; not a number reads as none).
    static TDadosAPI DadosAPI(const QString& AIdAPI);
    // A resource of that name (case-insensitive) of the API, whose URL is set.
    bool RecursoHabilitado(const QString& AIdAPI, const QString& ANomeRecurso);
    // That resource's path (STORED_PROCEDURE); ANomeRecurso when none.
    QString RetornaNomeServico(const QString& AIdAPI, const QString& ANomeRecurso);

    // Sends AJson to the API's URL + "/" + AServico (+ "/" + AParametro)
    // with the verb of AOperacao (I POST, G GET, U PUT, D DELETE, other
    // PATCH) and returns "OK" or the error object (TConexao::RetornaJsonErro)
    // as text; never raises. AJsonRetorno gets the reply body, AStatusCode
    // the HTTP status. With AVerificaVigencia, a 404 with an empty body while
    // ADataVigente is false answers the expired-link reply as a success. The
    // exchange is logged under the resource named ARecurso (none: no log).
    QString RequestJson(const QString& AIdAPI, const QString& AOperacao, const QString& AServico,
                        const QString& ARecurso, const QString& Aid_integracao, const TJsonOrdenado& AJson,
                        const QString& AParametro, int& AStatusCode, QString& AJsonRetorno,
                        const QString& AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                        bool ADataVigente);

    // Keeps the stored bearer token while it is valid; else asks the API's
    // "Token" resource for a new one and stores it with its expiry. Raises
    // Excecao "Falha ao gerar novo token." when that fails.
    void AtualizaTokenCheckout(const QString& AIdAPI, const QString& AChave);

    // The checkout's answer to a payments query of an expired link, dated now.
    static QString RetornoLinkExpirado();

private:
    void SolicitaNovoToken(const QString& AIdAPI, const QString& AChave);
    void GravaLog(const QString& AIdAPI, const QString& ARecurso, const QString& AMetodoLog, int AStatusCode,
                  const QString& AChave, const QString& AJsonEnvio, const QString& AJsonRetorno);
    QString OcultaCredenciais(const QString& Texto) const;

    TDadosAPI m_api;       // the API of the exchange in progress
    QString m_idTokenNovo; // the API whose token was refreshed here
    QString m_tokenNovo;   // that token, used until the stored one is visible
};
