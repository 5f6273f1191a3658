#pragma once

#include "platform/net/SoapRecord.h"

#include <QString>

#include <cstdint>
#include <memory>

// The client binding of the Ravex trip service (document/literal SOAP 1.1):
// the message types the module fills and reads, in the service's namespace,
// and the interface SiviraFullWebServiceSoap. Members are written in the
// order fields() lists them, which is the service description's.
namespace sivirafull {

class Item : public net::SoapRecord {
public:
    std::uint8_t Sequencia = 0;
    net::SoapText Codigo;
    net::SoapText Descricao;
    net::SoapText Unidade;
    net::SoapDecimalValue Quantidade;
    net::SoapDecimalValue ValorUnitario;
    net::SoapDecimalValue PesoUnitario;
    net::SoapDecimalValue PesoTotalBruto;
    net::SoapDecimalValue PesoTotalLiquido;
    net::SoapDecimalValue PesoLiquidoUnitario;
    net::SoapDecimalValue CubagemUnitaria;
    net::SoapText Lote;
    net::SoapDateTimeValue ValidoAte;
    net::SoapDateTimeValue FabricadoEm;
    std::int32_t DiasValidade = 0;

    const char* typeName() const override { return "Item"; }
    void fields(net::SoapFields& f) override;
};

class NotaFiscal : public net::SoapRecord {
public:
    std::int16_t Sequencia = 0;
    net::SoapText Numero;
    std::int32_t Serie = 0;
    net::SoapText TipoOperacao;
    net::SoapText Referencia;
    net::SoapDateTimeValue EstimativaInicio;
    net::SoapDateTimeValue EstimativaFim;
    net::SoapDecimalValue Peso;
    net::SoapDecimalValue PesoLiquido;
    net::SoapDecimalValue Cubagem;
    net::SoapDecimalValue Valor;
    net::SoapText Observacoes;
    net::SoapText CodigoVendedor;
    net::SoapText CodigoPromotor;
    net::SoapText CodigoSupervisor;
    net::SoapText CodigoGerente;
    net::SoapText IdVendedor;
    net::SoapText NomeVendedor;
    net::SoapText FoneVendedor;
    net::SoapText EmailVendedor;
    net::SoapText NomeSupervisor;
    net::SoapText FoneSupervisor;
    net::SoapText EmailSupervisor;
    net::SoapText IdPromotor;
    net::SoapText NomePromotor;
    net::SoapText FonePromotor;
    net::SoapText EmailPromotor;
    net::SoapText IdGerente;
    net::SoapText NomeGerente;
    net::SoapText FoneGerente;
    net::SoapText EmailGerente;
    net::SoapList<Item> Itens;
    std::int32_t DivisaoEmpresarial = 0;
    net::SoapText NumeroOrdem;
    std::int32_t QtdCaixas = 0;
    bool OrdemEspecial = false;
    std::int32_t NumeroPedido = 0;

    const char* typeName() const override { return "NotaFiscal"; }
    void fields(net::SoapFields& f) override;
};

class Entrega : public net::SoapRecord {
public:
    std::int16_t Sequencia = 0;
    net::SoapText Codigo;
    net::SoapText Referencia;
    net::SoapDecimalValue Latitude;
    net::SoapDecimalValue Longitude;
    net::SoapDateTimeValue EstimativaInicio;
    net::SoapDateTimeValue EstimativaFim;
    net::SoapDecimalValue Peso;
    net::SoapDecimalValue Cubagem;
    net::SoapDecimalValue Valor;
    net::SoapText Endereco;
    net::SoapText Bairro;
    net::SoapText Cidade;
    net::SoapText TipoCliente;
    net::SoapList<NotaFiscal> NotasFiscais;
    std::int32_t QtdCaixas = 0;
    std::int32_t TempoEntrega = 0;
    net::SoapText IniRecebManha;
    net::SoapText FimRecebManha;
    net::SoapText IniRecebTarde;
    net::SoapText FimRecebTarde;

    const char* typeName() const override { return "Entrega"; }
    void fields(net::SoapFields& f) override;
};

class Viagem : public net::SoapRecord {
public:
    net::SoapText Identificador;
    net::SoapDateTimeValue EstimativaInicio;
    net::SoapDateTimeValue EstimativaFim;
    std::int32_t IdCliente = 0;
    std::int32_t IdEmbarcador = 0;
    std::int32_t IdUnidade = 0;
    net::SoapText CNPJUnidade;
    std::int32_t IdCooperativa = 0;
    std::int32_t IdTransportadora = 0;
    net::SoapText CodigoOrigem;
    net::SoapText Origem;
    net::SoapText CodigoDestino;
    net::SoapText Destino;
    std::int32_t TemperaturaMinima = 0;
    std::int32_t TemperaturaMaxima = 0;
    net::SoapText Produto;
    net::SoapText Observacoes;
    net::SoapText Motorista;
    net::SoapText Placa;
    net::SoapText FoneMotorista;
    net::SoapText Tipo;
    net::SoapDecimalValue Peso;
    net::SoapDecimalValue Valor;
    net::SoapDecimalValue Cubagem;
    std::int32_t ViagemPrioritaria = 0;
    net::SoapList<Entrega> Entregas;
    net::SoapText NumeroOrdemCarregamento;
    std::int32_t QtdCaixas = 0;
    bool PossuiOrdemEspecial = false;
    net::SoapDateTimeValue InicioCarregamento;
    net::SoapDateTimeValue FimCarregamento;
    net::SoapDateTimeValue InicioPreFrio;

    const char* typeName() const override { return "Viagem"; }
    void fields(net::SoapFields& f) override;
};

// The reply of most operations (XML type "Retorno").
class Retorno2 : public net::SoapRecord {
public:
    std::int32_t Id = 0;
    net::SoapText Mensagem;
    net::SoapText Identificador;

    const char* typeName() const override { return "Retorno"; }
    void fields(net::SoapFields& f) override;
};

// The same type under the name of the HTTP bindings.
class Retorno : public Retorno2 {};

// The service's operations the module calls. A transport failure or a SOAP
// fault is net::Error with the fault's or the transport's text.
class SiviraFullWebServiceSoap {
public:
    virtual ~SiviraFullWebServiceSoap() = default;
    virtual std::unique_ptr<Retorno2> ImportarViagem(const QString& Login, const QString& Senha,
                                                     Viagem& AViagem) = 0;
    virtual std::unique_ptr<Retorno2> CancelarViagem(const QString& Login, const QString& Senha,
                                                     std::int32_t IdViagem, const QString& Identificador,
                                                     const QString& Cnpj, const QString& Anomalia) = 0;
    // The envelope of the last call as it was sent.
    virtual QByteArray UltimaRequisicao() const = 0;
};

// The service's namespace: KORDA_SIVIRAFULL_NAMESPACE, else the module
// setting "Monitoramento/NamespaceSiviraFull", else the service's own.
QString NamespaceSiviraFull();

// A proxy bound to that endpoint address; it lives while a reference does.
std::shared_ptr<SiviraFullWebServiceSoap> ObtemSiviraFullSoap(const QString& AEndereco);

} // namespace sivirafull
