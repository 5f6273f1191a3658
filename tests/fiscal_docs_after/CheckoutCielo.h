/*
 * Seeds the database rows that describe a card checkout API, so that a test can point that API at
 * a server of its own by passing `url`. The API row, its resources and the collection kind are
 * tied together by the API number 7.
 */
#pragma once

#include "platform/db/Database.h"
#include "tests/main/FixtureSql.h"

#include <QString>

// The card checkout API 7 ("CieloCheckout") at `url` with its token, payment
// query and capture resources, and the card collection kind 3 paid through it.
inline void cadastraCheckoutCielo(db::Database& banco, const QString& url)
{
    // The slash is added here, so `url` comes without one. The token's validity lies one day
    // ahead, so it has not expired while a test runs.
    teste::executa(banco,
                   QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, "
                                  "USUARIO, SENHA, TOKEN, VALIDADE_TOKEN) VALUES (7, 'CieloCheckout', "
                                  "'%1/', 'cliente', 'segredo', 'tok', SYSDATE + 1)")
                       .arg(url));
    int id = 70;
    // The id is raised before it is used, so the three resources get 71, 72 and 73.
    for (const char* recurso : {"Token", "ConsultarPagamentoCheckoutOrderNumber", "CapturarTransacao"})
        teste::executa(
            banco, QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                                  "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (%1, 7, "
                                  "'%2', '%3')")
                       .arg(++id)
                       .arg(QString::fromLatin1(recurso),
                            QString::fromLatin1(qstrcmp(recurso, "Token") == 0 ? "api/public/v2/token"
                                                                               : "api/public/v2/orders")));
    teste::executa(banco,
                   QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, "
                                  "DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (3, "
                                  "'Cartão Cielo', 'CT', 1, 7)"));
}
