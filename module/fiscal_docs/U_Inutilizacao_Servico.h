#pragma once

#include "platform/net/HttpClient.h"

#include <QString>

// What both voiding dialogs share: the company's login at the
// document-manager service and the checks of its voiding reply.

struct TParametrosInutilizacao {
    bool encontrado = false;
    QString ano; // the server's two-digit year
    QString usuario;
    QString host;
    QString porta;
    QString grupo;
    QString senha; // sent in the service's cookie only
    QString cnpj;  // digits only
};

// The company's service login from KORDA_NFE.PARAMETROS with the year and,
// as the tax number, the company's, or the issuing entity's when
// idEntidade is above 0.
TParametrosInutilizacao LeParametrosInutilizacao(double codigoEmpresa, double idEntidade = 0);

// "http://" + host + ":" + port; a host already written with its scheme
// ("https://...") keeps it.
QString ServidorInutilizacao(const TParametrosInutilizacao& p);

// A client that carries the service's login cookie.
net::HttpClient ClienteInutilizacao(const TParametrosInutilizacao& p);

// Accepts a reply holding "|102|" without "EXCEPTION" (that case) or
// "REJEICAO" (any case); otherwise raises the text after its second comma,
// or the whole reply when it has fewer commas or nothing after them.
void ValidaExcecaoInutilizacao(const QString& retorno);
