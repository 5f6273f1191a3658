#pragma once

#include "platform/ui/Colors.h"

#include <QString>

#include <cstdint>

class QTextEdit;
namespace sivirafull {
class Viagem;
}
namespace net {
class SoapRecord;
}
namespace pugi {
class xml_node;
}

// A load manifest sent as one trip to the Ravex trip service over SOAP
// (provider letter "R"), the cancellation of that trip, and the outcome
// kept on the manifest (KORDA_VEN.ROMANEIO): "P" pending, "A" accepted with
// the provider's trip number, "C" cancelled. The e-document managers call
// these after issuing or cancelling documents and show Mensagem in their
// log; success is a positive Codigo only.

// The two operations of the service this unit calls; their names are the
// operation names of the stored copies.
enum class TServico { ImportarViagem, CancelarViagem };
QString NomeServico(TServico AServico);

void EnviaViagemMonitoramento(QString& XMLEnvio, QString& XMLRetorno, std::int32_t& Codigo,
                              double CodigoEmpresa, double SequencialRomaneio, bool Grava, QString& Mensagem);

void CancelaViagemMonitoramento(std::int32_t IdViagem, const QString& Identificador, const QString& Cnpj,
                                double CodigoEmpresa, QString& XMLRetorno, std::int32_t& Codigo, bool Grava,
                                QString& Mensagem);

// Appends a line in that colour (bold unless black) and shows it at once.
void ExibeLogMonitoramento(QTextEdit& ALog, const QString& ATexto, ui::TColor ACor);

// Fills an empty trip from the manifest, its deliveries, invoices and
// items; false, with nothing filled, when the manifest's trip row is not
// found (no manifest, or its company, postal code, city, sales parameters
// or sales region missing).
bool PreencheViagemMonitoramento(sivirafull::Viagem& AViagem, double ASequencialRomaneio);

// The text copy of a request (AResposta false) or a reply kept on the
// manifest for people to read; the password is never written into it.
QString GeraXMLMonitoramento(net::SoapRecord& AObjeto, const QString& ALogin, TServico AServico,
                             bool AResposta, const QString& ANamespace);
void ObjetoParaXMLMonitoramento(pugi::xml_node& APai, net::SoapRecord& AObjeto, TServico AServico,
                                bool AResposta);

void GravaEnvioMonitoramento(const QString& AXMLEnvio, const QString& AXMLRetorno, std::int32_t ACodigo,
                             double ASequencialRomaneio);
void GravaCancelamentoMonitoramento(std::int32_t ACodigo, double ASequencialRomaneio);
