#pragma once

#include "platform/net/SoapClient.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Cargo-insurance endorsement ("averbação") of a CT-e with the insurer's
// SOAP service. The e-document managers call AverbaCTe for each CT-e of
// their endorsement list and store and log the outcome themselves.

enum class TTipoRetorno {
    trAverbado,
    trErroAverbacao,
    trTeste,
    trNaoUtilizaWebService,
    trNaoPossuiSeguradora
};

struct TEnvioAverbacao {
    bool utilizaWebService = false;
    QString usuario;
    QString senha;
    QString codAtm;
    QString xmlCte;
    QString xmlCteCancel;
    // 1 the insurer uses the service, 0 it does not, -1 the CT-e has no insurer row.
    int32_t retorno = -1;
};

struct TXMLAverbacao {
    QString XML;
    QString NumDoc;
    QString SerieDoc;
    QString FilialDoc;
    QString CNPJEmissor;
    QString DataAverbacao;
    QString HoraAverbacao;
    QString ProtocoloAverbacao;
    QString CodigoErro;
    QString ValorEnviado;
    QString ValorEsperado;
    QString Limite;
    QString DescCompletaErro;
    TTipoRetorno tipoRetorno = TTipoRetorno::trAverbado;
};

// The insurer's service (RPC/encoded, namespace "urn:ATMWebSvr", ISO-8859-1,
// SOAP action "urn:ATMWebSvr#" + operation); every argument and result is a
// string. SOAP faults and transport failures are net::Error.
class ATMWebSvrPortType {
public:
    explicit ATMWebSvrPortType(std::shared_ptr<net::SoapClient> transporte);

    QString averbaCTe(const QString& usuario, const QString& senha, const QString& codatm,
                      const QString& xmlCTe);
    QString averbaCTe20(const QString& usuario, const QString& senha, const QString& codatm,
                        const QString& xmlCTe);
    QString averbaNFe(const QString& usuario, const QString& senha, const QString& codatm,
                      const QString& xmlNFe);
    QString averbaNFe20(const QString& usuario, const QString& senha, const QString& codatm,
                        const QString& xmlNFe);
    // The 47 loose fields of a shipment, from Serie to TipoDeViagem, in their order.
    QString averbaATM(const QString& usuario, const QString& senha, const QString& codatm,
                      const QStringList& campos);
    QString listaErros(const QString& usuario, const QString& senha, const QString& codatm);
    QString AddBackMail(const QString& usuario, const QString& senha, const QString& codatm,
                        const QString& aplicacao, const QString& assunto, const QString& remetentes,
                        const QString& destinatarios, const QString& corpo, const QString& chave,
                        const QString& chaveresp);

    const net::SoapClient& transporte() const { return *m_transporte; }

private:
    std::shared_ptr<net::SoapClient> m_transporte;
};

// The service's default host: the environment variable KORDA_AVERBACAO_URL,
// else the setting "Averbacao/Endereco", else the insurer's own host.
QString EnderecoPadraoAverbacao();
// Overrides the default host for the process (tests); empty gives it back.
void DefineEnderecoPadraoAverbacao(const QString& endereco);

// The service at `endereco`, or at the default host: its WSDL location
// "/index.soap?wsdl/averbaCTeRequest" (service "ATMWebSvr", port
// "ATMWebSvrPort") when usaWsdl, else the endpoint "/index.soap". Without a
// transport one is created that lives as long as the interface.
std::unique_ptr<ATMWebSvrPortType>
ObtemServicoAverbacao(bool usaWsdl, const QString& endereco = QString(),
                      std::shared_ptr<net::SoapClient> transporte = nullptr);

TEnvioAverbacao LeDadosAverbacao(double idCte);
TXMLAverbacao LeRetornoAverbacao(const QString& xml);
// tipo 0 endorses the CT-e's XML, 1 its cancellation XML.
TXMLAverbacao AverbaCTe(uint8_t tipo, double idCte);
