/*
 * Turns lists of fields into SOAP record classes for trip requests, pre-trips and the replies to
 * them. Each ISMP_ list is passed by name to KORDA_SOAP_RECORD_NS with the class, its base, its
 * wire name and its namespace. Records build up from the bottom: trackers, vehicles, drivers,
 * cargo and stops come first, then the trips that hold lists of them, so a new record must follow
 * its base and the records it contains. Replies to operations derive from RetornoModelo for the
 * outcome flag and errors, some through RetornoMensagemModelo, which adds warnings and success
 * messages. Member order is part of the contract, so shared fragments are split where one record
 * needs an extra member: IdVeiculo sits between ISMP_VEICULO_DADOS and ISMP_VEICULO_CADASTRO in
 * the trip's vehicle, while the pre-trip's vehicle joins the two directly.
 */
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

// The list is empty because the base type declares no members of its own, but the macro must still
// exist, since the record macro takes a field list as its last argument. FIELD is the macro to
// apply to each member, as (Optional, type, name), so the same list can be expanded more than once
// with different meanings. Without parentheses after it, the list's name is not expanded when it
// is passed on. In the longer lists each line but the last needs its trailing backslash, with
// nothing after it, or the list ends early.
#define ISMP_BASE_MODELO_INTEGRACAO(FIELD)
// Common base of the trip records and of the pre-trip ones, although it is in namespace M and the
// pre-trip records are in P. While it has no members this difference does not show in their
// fields. A member added here would be inherited by both families and go out under M even inside a
// P record, because inherited members keep their base type's namespace. Not every M record derives
// from it: Coordenada, SMPResumidaModeloIntegracao and SMPPlanoViagemModeloIntegracao, for
// example, derive straight from net::SoapRecord, so the namespace argument does not tell which
// base a record has.
KORDA_SOAP_RECORD_NS(BaseModeloIntegracao, net::SoapRecord, "BaseModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_BASE_MODELO_INTEGRACAO)

#define ISMP_RETORNO_MENSAGEM(FIELD)                                                                         \
    FIELD(Optional, net::SoapOptionalInt32, Codigo)                                                          \
    FIELD(Optional, net::SoapText, Mensagem)
KORDA_SOAP_RECORD_NS(RetornoMensagem, net::SoapRecord, "RetornoMensagem", NamespaceSMP(TNamespaceSMP::MR),
                     ISMP_RETORNO_MENSAGEM)

#define ISMP_RETORNO_MODELO(FIELD)                                                                           \
    FIELD(Optional, net::SoapList<RetornoMensagem>, MensagensErro)                                           \
    FIELD(Optional, net::SoapOptionalBool, TransacaoOk)
KORDA_SOAP_RECORD_NS(RetornoModelo, net::SoapRecord, "RetornoModelo", NamespaceSMP(TNamespaceSMP::MR),
                     ISMP_RETORNO_MODELO)

#define ISMP_RETORNO_MENSAGEM_MODELO(FIELD)                                                                  \
    FIELD(Optional, net::SoapList<RetornoMensagem>, MensagensAviso)                                          \
    FIELD(Optional, net::SoapList<RetornoMensagem>, MensagensSucesso)
KORDA_SOAP_RECORD_NS(RetornoMensagemModelo, RetornoModelo, "RetornoMensagemModelo",
                     NamespaceSMP(TNamespaceSMP::MR), ISMP_RETORNO_MENSAGEM_MODELO)

#define ISMP_RASTREADOR_MODELO_INTEGRACAO(FIELD)                                                             \
    FIELD(Optional, net::SoapText, EmitenteCNPJ)                                                             \
    FIELD(Optional, net::SoapOptionalBool, EquipamentoMovel)                                                 \
    FIELD(Optional, net::SoapOptionalInt32, IdFabricante)                                                    \
    FIELD(Optional, net::SoapOptionalInt32, IdRastreador)                                                    \
    FIELD(Optional, net::SoapOptionalUInt8, IdTipoComunicacao)                                               \
    FIELD(Optional, net::SoapText, Numero)
KORDA_SOAP_RECORD_NS(RastreadorModeloIntegracao, BaseModeloIntegracao, "RastreadorModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_RASTREADOR_MODELO_INTEGRACAO)

// The vehicle members the trip and the pre-trip share.
#define ISMP_VEICULO_DADOS(FIELD)                                                                            \
    FIELD(Optional, net::SoapText, ANTT)                                                                     \
    FIELD(Optional, net::SoapOptionalInt32, Altura)                                                          \
    FIELD(Optional, net::SoapOptionalInt16, AnoFabricacao)                                                   \
    FIELD(Optional, net::SoapOptionalInt16, AnoModelo)                                                       \
    FIELD(Optional, net::SoapOptionalBool, Autonomo)                                                         \
    FIELD(Optional, net::SoapOptionalInt32, Capacidade)                                                      \
    FIELD(Optional, net::SoapText, Chassi)                                                                   \
    FIELD(Optional, net::SoapOptionalBool, Emblemado)                                                        \
    FIELD(Optional, net::SoapText, EmitenteCNPJ)                                                             \
    FIELD(Optional, net::SoapText, Frota)                                                                    \
    FIELD(Optional, net::SoapOptionalInt16, IdCor)                                                           \
    FIELD(Optional, net::SoapOptionalInt16, IdPerfil)                                                        \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoClassificacao)                                             \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoCombustivel)                                               \
    FIELD(Optional, net::SoapOptionalUInt8, IdTipoFaturamento)
// The vehicle's size and registration members, shared likewise.
#define ISMP_VEICULO_CADASTRO(FIELD)                                                                         \
    FIELD(Optional, net::SoapOptionalInt32, Largura)                                                         \
    FIELD(Optional, net::SoapText, Marca)                                                                    \
    FIELD(Optional, net::SoapText, Modelo)                                                                   \
    FIELD(Optional, net::SoapText, Observacao)                                                               \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Optional, net::SoapOptionalInt32, Profundidade)
#define ISMP_VEICULO_MODELO_INTEGRACAO(FIELD)                                                                \
    ISMP_VEICULO_DADOS(FIELD)                                                                                \
    FIELD(Optional, net::SoapOptionalInt32, IdVeiculo)                                                       \
    ISMP_VEICULO_CADASTRO(FIELD)                                                                             \
    FIELD(Optional, net::SoapList<RastreadorModeloIntegracao>, Rastreadores)                                 \
    FIELD(Optional, net::SoapText, Renavam)                                                                  \
    FIELD(Optional, net::SoapText, TipoVeiculo)                                                              \
    FIELD(Optional, net::SoapOptionalInt16, VelocidadeMedia)
KORDA_SOAP_RECORD_NS(VeiculoModeloIntegracao, BaseModeloIntegracao, "VeiculoModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_VEICULO_MODELO_INTEGRACAO)

// The driver members the trip and the pre-trip share.
#define ISMP_MOTORISTA_DADOS(FIELD)                                                                          \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoDocumento)                                                 \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoMotorista)                                                 \
    FIELD(Optional, net::SoapText, Nome)                                                                     \
    FIELD(Optional, net::SoapText, NumeroDocumento)                                                          \
    FIELD(Optional, net::SoapText, Sobrenome)
#define ISMP_MOTORISTA_MODELO_INTEGRACAO(FIELD)                                                              \
    FIELD(Optional, net::SoapOptionalBool, Ativo)                                                            \
    FIELD(Optional, net::SoapDateTimeValue, DataInclusao)                                                    \
    FIELD(Optional, net::SoapOptionalInt32, IdMotorista)                                                     \
    FIELD(Optional, net::SoapOptionalInt32, IdPais)                                                          \
    ISMP_MOTORISTA_DADOS(FIELD)
KORDA_SOAP_RECORD_NS(MotoristaModeloIntegracao, BaseModeloIntegracao, "MotoristaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_MOTORISTA_MODELO_INTEGRACAO)

#define ISMP_COORDENADA(FIELD)                                                                               \
    FIELD(Optional, net::SoapOptionalDouble, Latitude)                                                       \
    FIELD(Optional, net::SoapOptionalDouble, Longitude)
KORDA_SOAP_RECORD_NS(Coordenada, net::SoapRecord, "Coordenada", NamespaceSMP(TNamespaceSMP::M),
                     ISMP_COORDENADA)

#define ISMP_SMPPONTO_CARGA_MODELO_INTEGRACAO(FIELD)                                                         \
    FIELD(Optional, net::SoapText, CNPJRemetente)                                                            \
    FIELD(Optional, net::SoapOptionalInt32, IdEmitente)                                                      \
    FIELD(Optional, net::SoapOptionalInt32, IdProjeto)                                                       \
    FIELD(Optional, net::SoapOptionalInt64, IdSMPPonto)                                                      \
    FIELD(Optional, net::SoapOptionalInt32, IdTipoCarga)                                                     \
    FIELD(Optional, net::SoapText, Projeto)                                                                  \
    FIELD(Optional, net::SoapText, TipoCarga)                                                                \
    FIELD(Optional, TDecimalSMP, ValorCarga)
KORDA_SOAP_RECORD_NS(SMPPontoCargaModeloIntegracao, BaseModeloIntegracao, "SMPPontoCargaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_SMPPONTO_CARGA_MODELO_INTEGRACAO)

#define ISMP_SMPPONTO_DOCUMENTO_SMPMODELO_INTEGRACAO(FIELD)                                                  \
    FIELD(Optional, net::SoapText, Documento)                                                                \
    FIELD(Optional, net::SoapOptionalUInt8, IdTipoDocumentoSMP)                                              \
    FIELD(Optional, net::SoapList<SMPPontoDocumentoSMPModeloIntegracao>, ListDocumentoSMP)                   \
    FIELD(Optional, TDecimalSMP, Valor)
KORDA_SOAP_RECORD_NS(SMPPontoDocumentoSMPModeloIntegracao, BaseModeloIntegracao,
                     "SMPPontoDocumentoSMPModeloIntegracao", NamespaceSMP(TNamespaceSMP::M),
                     ISMP_SMPPONTO_DOCUMENTO_SMPMODELO_INTEGRACAO)

// The stop members the trip and the pre-trip share.
#define ISMP_PONTO_DADOS(FIELD)                                                                              \
    FIELD(Optional, net::SoapOptionalUInt8, IdTipoPontoSMP)                                                  \
    FIELD(Optional, net::SoapText, Identificador)                                                            \
    FIELD(Optional, net::SoapDateTimeValue, JanelaFinal)                                                     \
    FIELD(Optional, net::SoapDateTimeValue, JanelaInicial)                                                   \
    FIELD(Optional, net::SoapText, NomeRota)                                                                 \
    FIELD(Optional, net::SoapText, Pais)                                                                     \
    FIELD(Optional, net::SoapDateTimeValue, PrevisaoChegada)                                                 \
    FIELD(Optional, net::SoapOptionalInt32, Raio)                                                            \
    FIELD(Optional, net::SoapText, Telefone)                                                                 \
    FIELD(Optional, net::SoapOptionalInt32, TempoPermanencia)
#define ISMP_SMPPONTO_MODELO_INTEGRACAO(FIELD)                                                               \
    FIELD(Optional, net::SoapText, Apelido)                                                                  \
    FIELD(Optional, net::SoapText, ApelidoRota)                                                              \
    FIELD(Optional, net::SoapText, CEP)                                                                      \
    FIELD(Optional, net::SoapText, CNPJ)                                                                     \
    FIELD(Optional, net::SoapList<SMPPontoCargaModeloIntegracao>, Cargas)                                    \
    FIELD(Optional, net::SoapText, Cidade)                                                                   \
    FIELD(Optional, net::SoapOptionalInt32, CodigoIBGECidade)                                                \
    FIELD(Optional, net::SoapList<Coordenada>, Coordenadas)                                                  \
    FIELD(Optional, net::SoapList<SMPPontoDocumentoSMPModeloIntegracao>, Documentos)                         \
    FIELD(Optional, net::SoapText, Endereco)                                                                 \
    FIELD(Optional, net::SoapText, Estado)                                                                   \
    FIELD(Optional, net::SoapOptionalInt32, IdPontoGeografico)                                               \
    FIELD(Optional, net::SoapOptionalInt64, IdSMPPonto)                                                      \
    ISMP_PONTO_DADOS(FIELD)
KORDA_SOAP_RECORD_NS(SMPPontoModeloIntegracao, BaseModeloIntegracao, "SMPPontoModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_SMPPONTO_MODELO_INTEGRACAO)

#define ISMP_SMPMODELO_INTEGRACAO(FIELD)                                                                     \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapText, CNPJEmbarcador)                                                           \
    FIELD(Optional, net::SoapText, CNPJTransportadora)                                                       \
    FIELD(Optional, net::SoapDateTimeValue, DataInicioViagem)                                                \
    FIELD(Optional, net::SoapText, DocumentoControle)                                                        \
    FIELD(Optional, net::SoapOptionalInt32, IdEmitenteEmbarcador)                                            \
    FIELD(Optional, net::SoapOptionalInt32, IdEmitenteTransportadora)                                        \
    FIELD(Optional, net::SoapOptionalInt32, IdRota)                                                          \
    FIELD(Optional, net::SoapOptionalInt64, IdSMP)                                                           \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoOperacao)                                                  \
    FIELD(Optional, net::SoapText, Manifesto)                                                                \
    FIELD(Optional, net::SoapList<MotoristaModeloIntegracao>, Motoristas)                                    \
    FIELD(Optional, net::SoapText, NomeRota)                                                                 \
    FIELD(Optional, net::SoapText, NomeSolicitante)                                                          \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)                                                       \
    FIELD(Optional, net::SoapText, Observacao)                                                               \
    FIELD(Optional, net::SoapList<SMPPontoModeloIntegracao>, Pontos)                                         \
    FIELD(Optional, net::SoapList<RastreadorModeloIntegracao>, Rastreadores)                                 \
    FIELD(Optional, net::SoapText, Status)                                                                   \
    FIELD(Optional, net::SoapList<VeiculoModeloIntegracao>, Veiculos)
KORDA_SOAP_RECORD_NS(SMPModeloIntegracao, BaseModeloIntegracao, "SMPModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_SMPMODELO_INTEGRACAO)

#define ISMP_BUSCA_SMPMODELO_INTEGRACAO(FIELD)                                                               \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt64, IdSMP)                                                           \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(BuscaSMPModeloIntegracao, net::SoapRecord, "BuscaSMPModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::C), ISMP_BUSCA_SMPMODELO_INTEGRACAO)

#define ISMP_CANCELA_SMPMODELO_INTEGRACAO(FIELD)                                                             \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(CancelaSMPModeloIntegracao, net::SoapRecord, "CancelaSMPModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::C), ISMP_CANCELA_SMPMODELO_INTEGRACAO)

#define ISMP_RETORNO_INSERE_SMP(FIELD)                                                                       \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt64, IdSMP)                                                           \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(RetornoInsereSMP, RetornoMensagemModelo, "RetornoInsereSMP",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_INSERE_SMP)

#define ISMP_RETORNO_BUSCA_SMP(FIELD) FIELD(Optional, net::SoapChild<SMPModeloIntegracao>, SMP)
KORDA_SOAP_RECORD_NS(RetornoBuscaSMP, RetornoModelo, "RetornoBuscaSMP", NamespaceSMP(TNamespaceSMP::R),
                     ISMP_RETORNO_BUSCA_SMP)

#define ISMP_RETORNO_CANCELA_SMP(FIELD) FIELD(Optional, net::SoapOptionalBool, SMPCancelada)
KORDA_SOAP_RECORD_NS(RetornoCancelaSMP, RetornoModelo, "RetornoCancelaSMP", NamespaceSMP(TNamespaceSMP::R),
                     ISMP_RETORNO_CANCELA_SMP)

#define ISMP_SMPRESUMIDA_MODELO_INTEGRACAO(FIELD)                                                            \
    FIELD(Optional, net::SoapText, CNPJTransportadora)                                                       \
    FIELD(Optional, net::SoapDateTimeValue, DataInicioViagem)                                                \
    FIELD(Optional, net::SoapText, DocumentoControle)                                                        \
    FIELD(Optional, net::SoapText, Frota)                                                                    \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)                                                       \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Optional, net::SoapText, Status)
KORDA_SOAP_RECORD_NS(SMPResumidaModeloIntegracao, net::SoapRecord, "SMPResumidaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_SMPRESUMIDA_MODELO_INTEGRACAO)

#define ISMP_RETORNO_BUSCA_LISTA_SMP(FIELD)                                                                  \
    FIELD(Optional, net::SoapList<SMPResumidaModeloIntegracao>, ListaResumidaSMPs)
KORDA_SOAP_RECORD_NS(RetornoBuscaListaSMP, RetornoModelo, "RetornoBuscaListaSMP",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_BUSCA_LISTA_SMP)

#define ISMP_RETORNO_INSERE_PONTO_SMP(FIELD)
KORDA_SOAP_RECORD_NS(RetornoInserePontoSMP, RetornoMensagemModelo, "RetornoInserePontoSMP",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_INSERE_PONTO_SMP)

#define ISMP_FINALIZA_SMPMODELO_INTEGRACAO(FIELD)                                                            \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(FinalizaSMPModeloIntegracao, net::SoapRecord, "FinalizaSMPModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::C), ISMP_FINALIZA_SMPMODELO_INTEGRACAO)

#define ISMP_RETORNO_FINALIZA_SMP(FIELD) FIELD(Optional, net::SoapOptionalBool, SMPFinalizada)
KORDA_SOAP_RECORD_NS(RetornoFinalizaSMP, RetornoModelo, "RetornoFinalizaSMP", NamespaceSMP(TNamespaceSMP::R),
                     ISMP_RETORNO_FINALIZA_SMP)

#define ISMP_BUSCA_TIPOS_CARGA_MODELO_INTEGRACAO(FIELD) FIELD(Optional, net::SoapText, TipoCarga)
KORDA_SOAP_RECORD_NS(BuscaTiposCargaModeloIntegracao, net::SoapRecord, "BuscaTiposCargaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::C), ISMP_BUSCA_TIPOS_CARGA_MODELO_INTEGRACAO)

#define ISMP_TIPO_CARGA_MODELO_INTEGRACAO(FIELD)                                                             \
    FIELD(Optional, net::SoapOptionalInt32, IdTipoCarga)                                                     \
    FIELD(Optional, net::SoapText, TipoCarga)
KORDA_SOAP_RECORD_NS(TipoCargaModeloIntegracao, net::SoapRecord, "TipoCargaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_TIPO_CARGA_MODELO_INTEGRACAO)

#define ISMP_RETORNO_BUSCA_TIPOS_CARGA(FIELD)                                                                \
    FIELD(Optional, net::SoapList<TipoCargaModeloIntegracao>, TiposCarga)
KORDA_SOAP_RECORD_NS(RetornoBuscaTiposCarga, RetornoModelo, "RetornoBuscaTiposCarga",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_BUSCA_TIPOS_CARGA)

#define ISMP_BUSCA_TIPO_CARGA_MODELO_INTEGRACAO(FIELD) FIELD(Optional, net::SoapText, TipoCarga)
KORDA_SOAP_RECORD_NS(BuscaTipoCargaModeloIntegracao, net::SoapRecord, "BuscaTipoCargaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::C), ISMP_BUSCA_TIPO_CARGA_MODELO_INTEGRACAO)

#define ISMP_RETORNO_BUSCA_TIPO_CARGA(FIELD)                                                                 \
    FIELD(Optional, net::SoapChild<TipoCargaModeloIntegracao>, TipoCarga)
KORDA_SOAP_RECORD_NS(RetornoBuscaTipoCarga, RetornoModelo, "RetornoBuscaTipoCarga",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_BUSCA_TIPO_CARGA)

#define ISMP_FILTRO_BUSCA_SMPPLANO_VIAGEM(FIELD)                                                             \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(FiltroBuscaSMPPlanoViagem, net::SoapRecord, "FiltroBuscaSMPPlanoViagem",
                     NamespaceSMP(TNamespaceSMP::F), ISMP_FILTRO_BUSCA_SMPPLANO_VIAGEM)

#define ISMP_BUSCA_SMPPLANO_VIAGEM_MODELO_INTEGRACAO(FIELD)                                                  \
    FIELD(Optional, net::SoapList<FiltroBuscaSMPPlanoViagem>, BuscaSMPPlanoViagem)
KORDA_SOAP_RECORD_NS(BuscaSMPPlanoViagemModeloIntegracao, net::SoapRecord,
                     "BuscaSMPPlanoViagemModeloIntegracao", NamespaceSMP(TNamespaceSMP::C),
                     ISMP_BUSCA_SMPPLANO_VIAGEM_MODELO_INTEGRACAO)

#define ISMP_SMPPLANO_VIAGEM_PONTO_INTERESSE_MODELO_INTEGRACAO(FIELD)                                        \
    FIELD(Optional, net::SoapText, Cidade)                                                                   \
    FIELD(Optional, net::SoapText, Endereco)                                                                 \
    FIELD(Optional, net::SoapText, Identificador)                                                            \
    FIELD(Optional, net::SoapText, Tipo)                                                                     \
    FIELD(Optional, net::SoapText, UF)
KORDA_SOAP_RECORD_NS(SMPPlanoViagemPontoInteresseModeloIntegracao, net::SoapRecord,
                     "SMPPlanoViagemPontoInteresseModeloIntegracao", NamespaceSMP(TNamespaceSMP::M),
                     ISMP_SMPPLANO_VIAGEM_PONTO_INTERESSE_MODELO_INTEGRACAO)

#define ISMP_SMPPLANO_VIAGEM_MODELO_INTEGRACAO(FIELD)                                                        \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapText, DescricaoRota)                                                            \
    FIELD(Optional, net::SoapText, DocumentoControle)                                                        \
    FIELD(Optional, net::SoapText, Embarcador)                                                               \
    FIELD(Optional, net::SoapText, LocalizacaoDestino)                                                       \
    FIELD(Optional, net::SoapText, LocalizacaoOrigem)                                                        \
    FIELD(Optional, net::SoapList<MotoristaModeloIntegracao>, Motoristas)                                    \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)                                                       \
    FIELD(Optional, net::SoapText, ObservacaoSMP)                                                            \
    FIELD(Optional, net::SoapText, OrientacoesGerais)                                                        \
    FIELD(Optional, net::SoapList<SMPPontoModeloIntegracao>, Pontos)                                         \
    FIELD(Optional, net::SoapList<SMPPlanoViagemPontoInteresseModeloIntegracao>, PontosInteresse)            \
    FIELD(Optional, net::SoapDateTimeValue, PrevisaoChegada)                                                 \
    FIELD(Optional, net::SoapDateTimeValue, PrevisaoInicio)                                                  \
    FIELD(Optional, net::SoapText, TipoOperacao)                                                             \
    FIELD(Optional, net::SoapText, Transportador)                                                            \
    FIELD(Optional, net::SoapList<VeiculoModeloIntegracao>, Veiculos)
KORDA_SOAP_RECORD_NS(SMPPlanoViagemModeloIntegracao, net::SoapRecord, "SMPPlanoViagemModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_SMPPLANO_VIAGEM_MODELO_INTEGRACAO)

#define ISMP_RETORNO_BUSCA_SMPPLANO_VIAGEM(FIELD)                                                            \
    FIELD(Optional, net::SoapList<SMPPlanoViagemModeloIntegracao>, ListaSMPPlanoViagem)
KORDA_SOAP_RECORD_NS(RetornoBuscaSMPPlanoViagem, RetornoModelo, "RetornoBuscaSMPPlanoViagem",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_BUSCA_SMPPLANO_VIAGEM)

#define ISMP_PRE_SMPCARREGAMENTO_MODELO_INTEGRACAO(FIELD)                                                    \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapText, CNPJEmbarcador)                                                           \
    FIELD(Optional, net::SoapText, CNPJTransportadora)                                                       \
    FIELD(Optional, net::SoapDateTimeValue, DataInicioCarregamento)                                          \
    FIELD(Optional, net::SoapText, DocumentoControle)                                                        \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoOperacao)                                                  \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)                                                       \
    FIELD(Optional, net::SoapList<SMPPontoModeloIntegracao>, Pontos)                                         \
    FIELD(Optional, net::SoapList<VeiculoModeloIntegracao>, Veiculos)
KORDA_SOAP_RECORD_NS(PreSMPCarregamentoModeloIntegracao, BaseModeloIntegracao,
                     "PreSMPCarregamentoModeloIntegracao", NamespaceSMP(TNamespaceSMP::M),
                     ISMP_PRE_SMPCARREGAMENTO_MODELO_INTEGRACAO)

#define ISMP_RETORNO_ATUALIZA_PRE_SMPCARREGAMENTO(FIELD)                                                     \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(RetornoAtualizaPreSMPCarregamento, RetornoMensagemModelo,
                     "RetornoAtualizaPreSMPCarregamento", NamespaceSMP(TNamespaceSMP::R),
                     ISMP_RETORNO_ATUALIZA_PRE_SMPCARREGAMENTO)

#define ISMP_SMPPONTO_REPROGRAMACAO_MODELO_INTEGRACAO(FIELD)                                                 \
    FIELD(Optional, net::SoapOptionalInt32, StatusPonto)
KORDA_SOAP_RECORD_NS(SMPPontoReprogramacaoModeloIntegracao, SMPPontoModeloIntegracao,
                     "SMPPontoReprogramacaoModeloIntegracao", NamespaceSMP(TNamespaceSMP::M),
                     ISMP_SMPPONTO_REPROGRAMACAO_MODELO_INTEGRACAO)

#define ISMP_REPROGRAMA_SMPMODELO_INTEGRACAO(FIELD)                                                          \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapText, NomeRota)                                                                 \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)                                                       \
    FIELD(Optional, net::SoapList<SMPPontoReprogramacaoModeloIntegracao>, Pontos)
KORDA_SOAP_RECORD_NS(ReprogramaSMPModeloIntegracao, BaseModeloIntegracao, "ReprogramaSMPModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::M), ISMP_REPROGRAMA_SMPMODELO_INTEGRACAO)

#define ISMP_RETORNO_REPROGRAMA_SMP(FIELD)                                                                   \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt64, IdSMP)                                                           \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(RetornoReprogramaSMP, RetornoMensagemModelo, "RetornoReprogramaSMP",
                     NamespaceSMP(TNamespaceSMP::R), ISMP_RETORNO_REPROGRAMA_SMP)

#define ISMP_PRE_SMPVEICULO_MODELO_INTEGRACAO(FIELD)                                                         \
    ISMP_VEICULO_DADOS(FIELD)                                                                                \
    ISMP_VEICULO_CADASTRO(FIELD)                                                                             \
    FIELD(Optional, net::SoapText, Renavam)                                                                  \
    FIELD(Optional, net::SoapText, TipoVeiculo)
KORDA_SOAP_RECORD_NS(PreSMPVeiculoModeloIntegracao, BaseModeloIntegracao, "PreSMPVeiculoModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::P), ISMP_PRE_SMPVEICULO_MODELO_INTEGRACAO)

#define ISMP_PRE_SMPRASTREADOR_MODELO_INTEGRACAO(FIELD)                                                      \
    FIELD(Optional, net::SoapText, EmitenteCNPJ)                                                             \
    FIELD(Optional, net::SoapOptionalBool, EquipamentoMovel)                                                 \
    FIELD(Optional, net::SoapOptionalInt32, IdFabricante)                                                    \
    FIELD(Optional, net::SoapOptionalUInt8, IdTipoComunicacao)                                               \
    FIELD(Optional, net::SoapText, Numero)
KORDA_SOAP_RECORD_NS(PreSMPRastreadorModeloIntegracao, BaseModeloIntegracao,
                     "PreSMPRastreadorModeloIntegracao", NamespaceSMP(TNamespaceSMP::P),
                     ISMP_PRE_SMPRASTREADOR_MODELO_INTEGRACAO)

#define ISMP_PRE_SMPMOTORISTA_MODELO_INTEGRACAO(FIELD) ISMP_MOTORISTA_DADOS(FIELD)
KORDA_SOAP_RECORD_NS(PreSMPMotoristaModeloIntegracao, BaseModeloIntegracao, "PreSMPMotoristaModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::P), ISMP_PRE_SMPMOTORISTA_MODELO_INTEGRACAO)

#define ISMP_PRE_SMPPONTO_CARGA_MODELO_INTEGRACAO(FIELD)                                                     \
    FIELD(Optional, net::SoapText, CNPJRemetente)                                                            \
    FIELD(Optional, net::SoapText, Projeto)                                                                  \
    FIELD(Optional, net::SoapText, TipoCarga)                                                                \
    FIELD(Optional, TDecimalSMP, ValorCarga)
KORDA_SOAP_RECORD_NS(PreSMPPontoCargaModeloIntegracao, BaseModeloIntegracao,
                     "PreSMPPontoCargaModeloIntegracao", NamespaceSMP(TNamespaceSMP::P),
                     ISMP_PRE_SMPPONTO_CARGA_MODELO_INTEGRACAO)

#define ISMP_PRE_SMPPONTO_MODELO_INTEGRACAO(FIELD)                                                           \
    FIELD(Optional, net::SoapText, Apelido)                                                                  \
    FIELD(Optional, net::SoapText, ApelidoRota)                                                              \
    FIELD(Optional, net::SoapText, CEP)                                                                      \
    FIELD(Optional, net::SoapText, CNPJ)                                                                     \
    FIELD(Optional, net::SoapList<PreSMPPontoCargaModeloIntegracao>, Cargas)                                 \
    FIELD(Optional, net::SoapText, Cidade)                                                                   \
    FIELD(Optional, net::SoapOptionalInt32, CodigoIBGECidade)                                                \
    FIELD(Optional, net::SoapList<Coordenada>, Coordenadas)                                                  \
    FIELD(Optional, net::SoapText, Endereco)                                                                 \
    FIELD(Optional, net::SoapText, Estado)                                                                   \
    ISMP_PONTO_DADOS(FIELD)
KORDA_SOAP_RECORD_NS(PreSMPPontoModeloIntegracao, BaseModeloIntegracao, "PreSMPPontoModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::P), ISMP_PRE_SMPPONTO_MODELO_INTEGRACAO)

#define ISMP_PRE_SMPMODELO_INTEGRACAO(FIELD)                                                                 \
    FIELD(Optional, net::SoapText, CNPJEmbarcador)                                                           \
    FIELD(Optional, net::SoapText, CNPJTransportadora)                                                       \
    FIELD(Optional, net::SoapDateTimeValue, DataInicioViagem)                                                \
    FIELD(Optional, net::SoapText, DocumentoControle)                                                        \
    FIELD(Optional, net::SoapOptionalInt16, IdTipoOperacao)                                                  \
    FIELD(Optional, net::SoapList<PreSMPMotoristaModeloIntegracao>, Motoristas)                              \
    FIELD(Optional, net::SoapText, NomeRota)                                                                 \
    FIELD(Optional, net::SoapText, Observacao)                                                               \
    FIELD(Optional, net::SoapList<PreSMPPontoModeloIntegracao>, Pontos)                                      \
    FIELD(Optional, net::SoapList<PreSMPRastreadorModeloIntegracao>, Rastreadores)                           \
    FIELD(Optional, net::SoapList<PreSMPVeiculoModeloIntegracao>, Veiculos)
KORDA_SOAP_RECORD_NS(PreSMPModeloIntegracao, BaseModeloIntegracao, "PreSMPModeloIntegracao",
                     NamespaceSMP(TNamespaceSMP::P), ISMP_PRE_SMPMODELO_INTEGRACAO)

#define ISMP_RETORNO_INSERE_PRE_SMP(FIELD)                                                                   \
    FIELD(Optional, net::SoapOptionalInt16, AnoSMP)                                                          \
    FIELD(Optional, net::SoapOptionalInt32, NumeroSMP)
KORDA_SOAP_RECORD_NS(RetornoInserePreSMP, RetornoMensagemModelo, "RetornoInserePreSMP",
                     NamespaceSMP(TNamespaceSMP::NR), ISMP_RETORNO_INSERE_PRE_SMP)
} // namespace ismp
