#pragma once

#include "platform/net/SoapRecord.h"

#include <QString>

// The data contracts of the ApisulLog trip-risk service (SMP requests), in
// the member order of the service's description. Every member is optional:
// only assigned ones go on the wire, each in the namespace of the type that
// declares it (inherited members in their base type's). A record owns the
// records and lists it holds.
namespace ismp {

// The namespaces the contracts live in: S the service's, the others the
// data-contract base followed by the model's name.
enum class TNamespaceSMP { S, M, C, R, MR, F, P, NR };
// The namespace's URI from the installation's settings (see ISMP.h).
const QString& NamespaceSMP(TNamespaceSMP AChave);

// An xs:decimal, held and sent as the text it was given.
using TDecimalSMP = net::SoapText;

class BaseModeloIntegracao : public net::SoapRecord {
public:
    const char* typeName() const override { return "BaseModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class RetornoMensagem : public net::SoapRecord {
public:
    net::SoapOptionalInt32 Codigo;
    net::SoapText Mensagem;

    const char* typeName() const override { return "RetornoMensagem"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::MR); }
    void fields(net::SoapFields& f) override;
};

class RetornoModelo : public net::SoapRecord {
public:
    net::SoapList<RetornoMensagem> MensagensErro;
    net::SoapOptionalBool TransacaoOk;

    const char* typeName() const override { return "RetornoModelo"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::MR); }
    void fields(net::SoapFields& f) override;
};

class RetornoMensagemModelo : public RetornoModelo {
public:
    net::SoapList<RetornoMensagem> MensagensAviso;
    net::SoapList<RetornoMensagem> MensagensSucesso;

    const char* typeName() const override { return "RetornoMensagemModelo"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::MR); }
    void fields(net::SoapFields& f) override;
};

class RastreadorModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText EmitenteCNPJ;
    net::SoapOptionalBool EquipamentoMovel;
    net::SoapOptionalInt32 IdFabricante;
    net::SoapOptionalInt32 IdRastreador;
    net::SoapOptionalUInt8 IdTipoComunicacao;
    net::SoapText Numero;

    const char* typeName() const override { return "RastreadorModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class VeiculoModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText ANTT;
    net::SoapOptionalInt32 Altura;
    net::SoapOptionalInt16 AnoFabricacao;
    net::SoapOptionalInt16 AnoModelo;
    net::SoapOptionalBool Autonomo;
    net::SoapOptionalInt32 Capacidade;
    net::SoapText Chassi;
    net::SoapOptionalBool Emblemado;
    net::SoapText EmitenteCNPJ;
    net::SoapText Frota;
    net::SoapOptionalInt16 IdCor;
    net::SoapOptionalInt16 IdPerfil;
    net::SoapOptionalInt16 IdTipoClassificacao;
    net::SoapOptionalInt16 IdTipoCombustivel;
    net::SoapOptionalUInt8 IdTipoFaturamento;
    net::SoapOptionalInt32 IdVeiculo;
    net::SoapOptionalInt32 Largura;
    net::SoapText Marca;
    net::SoapText Modelo;
    net::SoapText Observacao;
    net::SoapText Placa;
    net::SoapOptionalInt32 Profundidade;
    net::SoapList<RastreadorModeloIntegracao> Rastreadores;
    net::SoapText Renavam;
    net::SoapText TipoVeiculo;
    net::SoapOptionalInt16 VelocidadeMedia;

    const char* typeName() const override { return "VeiculoModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class MotoristaModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapOptionalBool Ativo;
    net::SoapDateTimeValue DataInclusao;
    net::SoapOptionalInt32 IdMotorista;
    net::SoapOptionalInt32 IdPais;
    net::SoapOptionalInt16 IdTipoDocumento;
    net::SoapOptionalInt16 IdTipoMotorista;
    net::SoapText Nome;
    net::SoapText NumeroDocumento;
    net::SoapText Sobrenome;

    const char* typeName() const override { return "MotoristaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class Coordenada : public net::SoapRecord {
public:
    net::SoapOptionalDouble Latitude;
    net::SoapOptionalDouble Longitude;

    const char* typeName() const override { return "Coordenada"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class SMPPontoCargaModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText CNPJRemetente;
    net::SoapOptionalInt32 IdEmitente;
    net::SoapOptionalInt32 IdProjeto;
    net::SoapOptionalInt64 IdSMPPonto;
    net::SoapOptionalInt32 IdTipoCarga;
    net::SoapText Projeto;
    net::SoapText TipoCarga;
    TDecimalSMP ValorCarga;

    const char* typeName() const override { return "SMPPontoCargaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class SMPPontoDocumentoSMPModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText Documento;
    net::SoapOptionalUInt8 IdTipoDocumentoSMP;
    net::SoapList<SMPPontoDocumentoSMPModeloIntegracao> ListDocumentoSMP;
    TDecimalSMP Valor;

    const char* typeName() const override { return "SMPPontoDocumentoSMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class SMPPontoModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText Apelido;
    net::SoapText ApelidoRota;
    net::SoapText CEP;
    net::SoapText CNPJ;
    net::SoapList<SMPPontoCargaModeloIntegracao> Cargas;
    net::SoapText Cidade;
    net::SoapOptionalInt32 CodigoIBGECidade;
    net::SoapList<Coordenada> Coordenadas;
    net::SoapList<SMPPontoDocumentoSMPModeloIntegracao> Documentos;
    net::SoapText Endereco;
    net::SoapText Estado;
    net::SoapOptionalInt32 IdPontoGeografico;
    net::SoapOptionalInt64 IdSMPPonto;
    net::SoapOptionalUInt8 IdTipoPontoSMP;
    net::SoapText Identificador;
    net::SoapDateTimeValue JanelaFinal;
    net::SoapDateTimeValue JanelaInicial;
    net::SoapText NomeRota;
    net::SoapText Pais;
    net::SoapDateTimeValue PrevisaoChegada;
    net::SoapOptionalInt32 Raio;
    net::SoapText Telefone;
    net::SoapOptionalInt32 TempoPermanencia;

    const char* typeName() const override { return "SMPPontoModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class SMPModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapText CNPJEmbarcador;
    net::SoapText CNPJTransportadora;
    net::SoapDateTimeValue DataInicioViagem;
    net::SoapText DocumentoControle;
    net::SoapOptionalInt32 IdEmitenteEmbarcador;
    net::SoapOptionalInt32 IdEmitenteTransportadora;
    net::SoapOptionalInt32 IdRota;
    net::SoapOptionalInt64 IdSMP;
    net::SoapOptionalInt16 IdTipoOperacao;
    net::SoapText Manifesto;
    net::SoapList<MotoristaModeloIntegracao> Motoristas;
    net::SoapText NomeRota;
    net::SoapText NomeSolicitante;
    net::SoapOptionalInt32 NumeroSMP;
    net::SoapText Observacao;
    net::SoapList<SMPPontoModeloIntegracao> Pontos;
    net::SoapList<RastreadorModeloIntegracao> Rastreadores;
    net::SoapText Status;
    net::SoapList<VeiculoModeloIntegracao> Veiculos;

    const char* typeName() const override { return "SMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class BuscaSMPModeloIntegracao : public net::SoapRecord {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt64 IdSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "BuscaSMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::C); }
    void fields(net::SoapFields& f) override;
};

class CancelaSMPModeloIntegracao : public net::SoapRecord {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "CancelaSMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::C); }
    void fields(net::SoapFields& f) override;
};

class RetornoInsereSMP : public RetornoMensagemModelo {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt64 IdSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "RetornoInsereSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class RetornoBuscaSMP : public RetornoModelo {
public:
    net::SoapChild<SMPModeloIntegracao> SMP;

    const char* typeName() const override { return "RetornoBuscaSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class RetornoCancelaSMP : public RetornoModelo {
public:
    net::SoapOptionalBool SMPCancelada;

    const char* typeName() const override { return "RetornoCancelaSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class SMPResumidaModeloIntegracao : public net::SoapRecord {
public:
    net::SoapText CNPJTransportadora;
    net::SoapDateTimeValue DataInicioViagem;
    net::SoapText DocumentoControle;
    net::SoapText Frota;
    net::SoapOptionalInt32 NumeroSMP;
    net::SoapText Placa;
    net::SoapText Status;

    const char* typeName() const override { return "SMPResumidaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class RetornoBuscaListaSMP : public RetornoModelo {
public:
    net::SoapList<SMPResumidaModeloIntegracao> ListaResumidaSMPs;

    const char* typeName() const override { return "RetornoBuscaListaSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class RetornoInserePontoSMP : public RetornoMensagemModelo {
public:
    const char* typeName() const override { return "RetornoInserePontoSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class FinalizaSMPModeloIntegracao : public net::SoapRecord {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "FinalizaSMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::C); }
    void fields(net::SoapFields& f) override;
};

class RetornoFinalizaSMP : public RetornoModelo {
public:
    net::SoapOptionalBool SMPFinalizada;

    const char* typeName() const override { return "RetornoFinalizaSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class BuscaTiposCargaModeloIntegracao : public net::SoapRecord {
public:
    net::SoapText TipoCarga;

    const char* typeName() const override { return "BuscaTiposCargaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::C); }
    void fields(net::SoapFields& f) override;
};

class TipoCargaModeloIntegracao : public net::SoapRecord {
public:
    net::SoapOptionalInt32 IdTipoCarga;
    net::SoapText TipoCarga;

    const char* typeName() const override { return "TipoCargaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class RetornoBuscaTiposCarga : public RetornoModelo {
public:
    net::SoapList<TipoCargaModeloIntegracao> TiposCarga;

    const char* typeName() const override { return "RetornoBuscaTiposCarga"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class BuscaTipoCargaModeloIntegracao : public net::SoapRecord {
public:
    net::SoapText TipoCarga;

    const char* typeName() const override { return "BuscaTipoCargaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::C); }
    void fields(net::SoapFields& f) override;
};

class RetornoBuscaTipoCarga : public RetornoModelo {
public:
    net::SoapChild<TipoCargaModeloIntegracao> TipoCarga;

    const char* typeName() const override { return "RetornoBuscaTipoCarga"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class FiltroBuscaSMPPlanoViagem : public net::SoapRecord {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "FiltroBuscaSMPPlanoViagem"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::F); }
    void fields(net::SoapFields& f) override;
};

class BuscaSMPPlanoViagemModeloIntegracao : public net::SoapRecord {
public:
    net::SoapList<FiltroBuscaSMPPlanoViagem> BuscaSMPPlanoViagem;

    const char* typeName() const override { return "BuscaSMPPlanoViagemModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::C); }
    void fields(net::SoapFields& f) override;
};

class SMPPlanoViagemPontoInteresseModeloIntegracao : public net::SoapRecord {
public:
    net::SoapText Cidade;
    net::SoapText Endereco;
    net::SoapText Identificador;
    net::SoapText Tipo;
    net::SoapText UF;

    const char* typeName() const override { return "SMPPlanoViagemPontoInteresseModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class SMPPlanoViagemModeloIntegracao : public net::SoapRecord {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapText DescricaoRota;
    net::SoapText DocumentoControle;
    net::SoapText Embarcador;
    net::SoapText LocalizacaoDestino;
    net::SoapText LocalizacaoOrigem;
    net::SoapList<MotoristaModeloIntegracao> Motoristas;
    net::SoapOptionalInt32 NumeroSMP;
    net::SoapText ObservacaoSMP;
    net::SoapText OrientacoesGerais;
    net::SoapList<SMPPontoModeloIntegracao> Pontos;
    net::SoapList<SMPPlanoViagemPontoInteresseModeloIntegracao> PontosInteresse;
    net::SoapDateTimeValue PrevisaoChegada;
    net::SoapDateTimeValue PrevisaoInicio;
    net::SoapText TipoOperacao;
    net::SoapText Transportador;
    net::SoapList<VeiculoModeloIntegracao> Veiculos;

    const char* typeName() const override { return "SMPPlanoViagemModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class RetornoBuscaSMPPlanoViagem : public RetornoModelo {
public:
    net::SoapList<SMPPlanoViagemModeloIntegracao> ListaSMPPlanoViagem;

    const char* typeName() const override { return "RetornoBuscaSMPPlanoViagem"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class PreSMPCarregamentoModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapText CNPJEmbarcador;
    net::SoapText CNPJTransportadora;
    net::SoapDateTimeValue DataInicioCarregamento;
    net::SoapText DocumentoControle;
    net::SoapOptionalInt16 IdTipoOperacao;
    net::SoapOptionalInt32 NumeroSMP;
    net::SoapList<SMPPontoModeloIntegracao> Pontos;
    net::SoapList<VeiculoModeloIntegracao> Veiculos;

    const char* typeName() const override { return "PreSMPCarregamentoModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class RetornoAtualizaPreSMPCarregamento : public RetornoMensagemModelo {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "RetornoAtualizaPreSMPCarregamento"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class SMPPontoReprogramacaoModeloIntegracao : public SMPPontoModeloIntegracao {
public:
    net::SoapOptionalInt32 StatusPonto;

    const char* typeName() const override { return "SMPPontoReprogramacaoModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class ReprogramaSMPModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapText NomeRota;
    net::SoapOptionalInt32 NumeroSMP;
    net::SoapList<SMPPontoReprogramacaoModeloIntegracao> Pontos;

    const char* typeName() const override { return "ReprogramaSMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::M); }
    void fields(net::SoapFields& f) override;
};

class RetornoReprogramaSMP : public RetornoMensagemModelo {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt64 IdSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "RetornoReprogramaSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::R); }
    void fields(net::SoapFields& f) override;
};

class PreSMPVeiculoModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText ANTT;
    net::SoapOptionalInt32 Altura;
    net::SoapOptionalInt16 AnoFabricacao;
    net::SoapOptionalInt16 AnoModelo;
    net::SoapOptionalBool Autonomo;
    net::SoapOptionalInt32 Capacidade;
    net::SoapText Chassi;
    net::SoapOptionalBool Emblemado;
    net::SoapText EmitenteCNPJ;
    net::SoapText Frota;
    net::SoapOptionalInt16 IdCor;
    net::SoapOptionalInt16 IdPerfil;
    net::SoapOptionalInt16 IdTipoClassificacao;
    net::SoapOptionalInt16 IdTipoCombustivel;
    net::SoapOptionalUInt8 IdTipoFaturamento;
    net::SoapOptionalInt32 Largura;
    net::SoapText Marca;
    net::SoapText Modelo;
    net::SoapText Observacao;
    net::SoapText Placa;
    net::SoapOptionalInt32 Profundidade;
    net::SoapText Renavam;
    net::SoapText TipoVeiculo;

    const char* typeName() const override { return "PreSMPVeiculoModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::P); }
    void fields(net::SoapFields& f) override;
};

class PreSMPRastreadorModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText EmitenteCNPJ;
    net::SoapOptionalBool EquipamentoMovel;
    net::SoapOptionalInt32 IdFabricante;
    net::SoapOptionalUInt8 IdTipoComunicacao;
    net::SoapText Numero;

    const char* typeName() const override { return "PreSMPRastreadorModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::P); }
    void fields(net::SoapFields& f) override;
};

class PreSMPMotoristaModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapOptionalInt16 IdTipoDocumento;
    net::SoapOptionalInt16 IdTipoMotorista;
    net::SoapText Nome;
    net::SoapText NumeroDocumento;
    net::SoapText Sobrenome;

    const char* typeName() const override { return "PreSMPMotoristaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::P); }
    void fields(net::SoapFields& f) override;
};

class PreSMPPontoCargaModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText CNPJRemetente;
    net::SoapText Projeto;
    net::SoapText TipoCarga;
    TDecimalSMP ValorCarga;

    const char* typeName() const override { return "PreSMPPontoCargaModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::P); }
    void fields(net::SoapFields& f) override;
};

class PreSMPPontoModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText Apelido;
    net::SoapText ApelidoRota;
    net::SoapText CEP;
    net::SoapText CNPJ;
    net::SoapList<PreSMPPontoCargaModeloIntegracao> Cargas;
    net::SoapText Cidade;
    net::SoapOptionalInt32 CodigoIBGECidade;
    net::SoapList<Coordenada> Coordenadas;
    net::SoapText Endereco;
    net::SoapText Estado;
    net::SoapOptionalUInt8 IdTipoPontoSMP;
    net::SoapText Identificador;
    net::SoapDateTimeValue JanelaFinal;
    net::SoapDateTimeValue JanelaInicial;
    net::SoapText NomeRota;
    net::SoapText Pais;
    net::SoapDateTimeValue PrevisaoChegada;
    net::SoapOptionalInt32 Raio;
    net::SoapText Telefone;
    net::SoapOptionalInt32 TempoPermanencia;

    const char* typeName() const override { return "PreSMPPontoModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::P); }
    void fields(net::SoapFields& f) override;
};

class PreSMPModeloIntegracao : public BaseModeloIntegracao {
public:
    net::SoapText CNPJEmbarcador;
    net::SoapText CNPJTransportadora;
    net::SoapDateTimeValue DataInicioViagem;
    net::SoapText DocumentoControle;
    net::SoapOptionalInt16 IdTipoOperacao;
    net::SoapList<PreSMPMotoristaModeloIntegracao> Motoristas;
    net::SoapText NomeRota;
    net::SoapText Observacao;
    net::SoapList<PreSMPPontoModeloIntegracao> Pontos;
    net::SoapList<PreSMPRastreadorModeloIntegracao> Rastreadores;
    net::SoapList<PreSMPVeiculoModeloIntegracao> Veiculos;

    const char* typeName() const override { return "PreSMPModeloIntegracao"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::P); }
    void fields(net::SoapFields& f) override;
};

class RetornoInserePreSMP : public RetornoMensagemModelo {
public:
    net::SoapOptionalInt16 AnoSMP;
    net::SoapOptionalInt32 NumeroSMP;

    const char* typeName() const override { return "RetornoInserePreSMP"; }
    QString typeNamespace() const override { return NamespaceSMP(TNamespaceSMP::NR); }
    void fields(net::SoapFields& f) override;
};
} // namespace ismp
