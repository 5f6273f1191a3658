#pragma once

#include "platform/net/SoapClient.h"

#include <QList>
#include <QString>

#include <memory>

// One destined document as the XML storage service keeps it (NFeStruct of
// "urn:U_QPV").
struct NFeStruct {
    QString chave;
    QString situacao;
    QString serie;
    QString dtautorizacao;
    QString dtemissao;
    QString dtcancelamento;
    QString docdestinatario;
    QString nomedestinatario;
    QString cnpj;
    int nnf = 0;
    int codnf = 0;
    QString xmldestinatario;
    int eventos = 0;
    QString email;
};
using NFeStructArray = QList<NFeStruct>;

// The XML storage service (interface IQPV, RPC/encoded in namespace
// "urn:U_QPV-IQPV", SOAP action "urn:U_QPV-IQPV#" + operation). Only the
// operation the module calls is offered. SOAP faults and transport failures
// are net::Error.
class IQPV {
public:
    explicit IQPV(std::shared_ptr<net::SoapClient> transporte);

    NFeStructArray ConsultaNotasDestinadas(const QString& grupo, const QString& cnpj,
                                           const QString& datainicial, const QString& datafinal, int limit,
                                           const QString& customwhere);

    const net::SoapClient& transporte() const { return *m_transporte; }

private:
    std::shared_ptr<net::SoapClient> m_transporte;
};

// The service's namespace and its paths on the service's host.
inline constexpr char16_t NamespaceIQPV[] = u"urn:U_QPV-IQPV";
inline constexpr char16_t CaminhoSoapIQPV[] = u"/XmlDbWS.dll/soap/IQPV";
inline constexpr char16_t CaminhoWsdlIQPV[] = u"/XmlDbWS.dll/wsdl/IQPV";

// The service's host ("http://host:port"): the one set for the process
// (tests), else the environment variable KORDA_XMLDB_URL, else the setting
// "ArmazenamentoXml/Endereco" of the module (QSettings "Korda",
// "NotaEntrada"); empty when none is set.
QString EnderecoServicoIQPV();
void DefineEnderecoServicoIQPV(const QString& endereco);

// The service at `Addr` (a full address), or on the configured host: its
// SOAP address, or its WSDL address when UseWSDL (service "IQPVservice", port
// "IQPVPort", whose port names the SOAP address of the same host). Without a
// transport one is created. An empty configured host raises the error
// "Endereço do serviço de armazenamento de XML não configurado!".
std::unique_ptr<IQPV> ObtemServicoIQPV(bool UseWSDL, const QString& Addr = QString(),
                                       std::shared_ptr<net::SoapClient> HTTPRIO = nullptr);

// Reads an answer envelope of ConsultaNotasDestinadas: the array's items,
// inline or as multi-reference elements of the body; a fault raises its
// faultstring.
NFeStructArray LeNFeStructArray(const QByteArray& envelope);
