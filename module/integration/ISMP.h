#pragma once

#include "module/integration/ISMP_Tipos.h"

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

// The client side of the ApisulLog trip-risk service (SOAP 1.1,
// document/literal): the interface ISMP, the SOAP client component a form
// may lend it, and the factory ObtemClienteSMP.
//
// Where the service lives is the installation's: the address is the
// setting "Monitoramento/EnderecoSMP" (or KORDA_APISUL_SMP_URL), else
// "http://" + the host "Monitoramento/HostSMP" (KORDA_APISUL_SMP_HOST) +
// "/ApisulLog.Integracao.SMP.svc"; the namespace hosts are
// "Monitoramento/NamespaceHostSMP" (KORDA_APISUL_NAMESPACE_HOST, default
// tempuri.org) and "Monitoramento/ContratoHostSMP"
// (KORDA_APISUL_CONTRATO_HOST, default schemas.datacontract.org). An https
// address has its certificate checked as any other.
namespace ismp {

inline constexpr char CaminhoServicoSMP[] = "/ApisulLog.Integracao.SMP.svc";

// Reads the address and namespace settings again (they are read once).
void RecarregaConfiguracaoSMP();
// The service address of the settings; an error naming the setting when
// none is configured.
QString EnderecoServicoSMP();

// The SOAP client component a form keeps: its target, its HTTP settings,
// and the event that sees each request's envelope before it is posted.
class THTTPRIO {
public:
    QString URL;
    // Addressing through the service description: where it is, and which
    // of its services and ports to take the address from.
    QString WSDLLocation;
    QString Service;
    QString Port;
    net::HttpClient HTTPWebNode;
    std::function<void(const QByteArray&)> OnBeforeExecute;
};

// The service's operations in their declared order; each takes the token
// first and returns the reply it read. A transport failure, a SOAP fault or
// a reply that cannot be read is net::Error with its text.
class ISMP {
public:
    virtual ~ISMP() = default;
    virtual std::unique_ptr<RetornoInsereSMP> InsereSMP(std::int32_t token, SMPModeloIntegracao* smp) = 0;
    virtual std::unique_ptr<RetornoBuscaSMP> BuscaSMP(std::int32_t token,
                                                      BuscaSMPModeloIntegracao* buscaSMPModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoBuscaListaSMP> BuscaListaSMP(std::int32_t token) = 0;
    virtual std::unique_ptr<RetornoCancelaSMP>
    CancelaSMP(std::int32_t token, CancelaSMPModeloIntegracao* cancelaSMPModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoInserePontoSMP>
    InserePontoSMP(std::int32_t token, net::SoapList<SMPPontoModeloIntegracao>* listPontoSMP,
                   std::int64_t idSMP) = 0;
    virtual std::unique_ptr<RetornoFinalizaSMP>
    FinalizaSMP(std::int32_t token, FinalizaSMPModeloIntegracao* finalizaSMPModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoBuscaTiposCarga>
    BuscaTiposCarga(std::int32_t token, BuscaTiposCargaModeloIntegracao* buscaTiposCargaModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoBuscaTipoCarga>
    BuscaTipoCarga(std::int32_t token, BuscaTipoCargaModeloIntegracao* buscaTipoCargaModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoBuscaSMPPlanoViagem>
    BuscaSMPPlanoViagem(std::int32_t token, BuscaSMPPlanoViagemModeloIntegracao* buscaSMPPlanoViagem) = 0;
    virtual std::unique_ptr<RetornoAtualizaPreSMPCarregamento>
    AtualizaPreSMPCarregamento(std::int32_t token,
                               PreSMPCarregamentoModeloIntegracao* preSMPModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoReprogramaSMP>
    ReprogramaSMP(std::int32_t token, ReprogramaSMPModeloIntegracao* reprogramacaoModeloIntegracao) = 0;
    virtual std::unique_ptr<RetornoInserePreSMP> InserePreSMP(std::int32_t token,
                                                              PreSMPModeloIntegracao* preSMP) = 0;
};

// A client of the service. UseWSDL: the address is read from the service
// description (Addr, or the address + "?singleWsdl"), service "SMP", port
// "BasicHttpBinding_ISMP"; otherwise Addr, or the configured address, is the
// target. A given component is used with its settings and event and stays
// the caller's; without one the client makes its own and releases it.
std::shared_ptr<ISMP> ObtemClienteSMP(bool UseWSDL = false, const QString& Addr = {},
                                      THTTPRIO* HTTPRIO = nullptr);

} // namespace ismp
