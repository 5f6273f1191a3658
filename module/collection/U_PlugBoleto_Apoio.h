#pragma once

// The steps the boleto service's include and consultation share; the
// operations themselves are declared in U_PlugBoleto.h.

#include "module/collection/U_PlugBoleto.h"

#include "platform/net/HttpClient.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <exception>

// The boleto object of the titles' current row, without its instruction
// lines: each field of the boleto map converted by its type.
QJsonObject MontaBoletoJSON(const db::Dataset& Titulos);
// The instruction lines of the current row ("TituloMensagem01" to "08", only
// the non-empty ones) from the observation text, its placeholders filled.
QStringList LinhasInstrucaoPlugBoleto(const QString& Observacao, const db::Dataset& Titulos);
// Every row, from the first, as a boleto object with its instruction lines;
// the observation data set is reopened for each row.
QJsonArray MontaLoteBoletosJSON(db::Dataset& Titulos, db::Dataset& Observacao);
// The batch as the include sends it: built, its text's escapes decoded and
// read again (when there were any).
QJsonArray MontaLoteEnvioPlugBoleto(db::Dataset& Titulos, db::Dataset& Observacao);
// {"TipoImpressao": the row's TIPO_IMPRESSAO_PLUGBOLETO or 0, "Boletos": [id]}
QJsonObject MontaSolicitacaoImpressaoJSON(const db::Dataset& Titulos, const QString& IdIntegracao);

// Compact JSON text, UTF-8, characters outside ASCII as themselves.
QByteArray TextoJSON(const QJsonArray& Valor);
QByteArray TextoJSON(const QJsonObject& Valor);
// A peer's JSON text with its "\u" escapes decoded for the history; a text
// that does not decode stays as it came.
QString TextoLegivel(const QString& Texto);

// "1" for a homologated account (conta_homologada of the current row),
// "0" without that column.
QString DefineAmbientePlugBoleto(const db::Dataset& Titulos);

// An HTTP client with the service's headers: content type, the software
// house's number and token (settings, the token kept out of every message)
// and the beneficiary's number (the row's CNPJ, else the configured one), a
// time-out from the settings. A missing setting raises a clear message.
net::HttpClient CriaClientePlugBoleto(const db::Dataset& Titulos);

// One history row through KORDA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG; a
// failure of the history itself is ignored.
void RegistraLogPlugBoleto(const tLogBoleto& Log);
// The title's history row for an error that leaves the call: "Erro" with
// the error's text, the client's secrets masked.
void RegistraErroPlugBoleto(tLogBoleto& Log, const net::HttpClient& Http, const std::exception& Erro);
// Stores the service's id on the title with the shipment kind of the account.
void GravaIntegracaoTitulo(const rtl::Variant& Titulo, const QString& IdIntegracao,
                           const rtl::Variant& ContaCorrente);
