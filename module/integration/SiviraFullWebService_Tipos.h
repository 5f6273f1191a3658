/*
 * Declares the records through member lists: each SIVIRA_ macro names a record's members once, as
 * form, type and name, and KORDA_SOAP_RECORD turns such a list into a class. The matching fields()
 * bodies are in SiviraFullWebService_Tipos.cpp and repeat the lists in the same order. Groups that
 * two records share are macros of their own, expanded inside the larger lists. Since lists and
 * children name other records as template arguments, a contained record is declared before the one
 * that holds it. A few empty subclasses at the points of use and at the end give the same layout a
 * second C++ name.
 */
#pragma once

#include "platform/net/SoapRecord.h"

#include <cstdint>

// The message types of the Ravex trip service that the module declares so
// the binding matches the service description, and never fills: planning,
// returns, anomalies, master data. `schema` of ReturnDataset is an embedded
// XML document, kept here as its text.
namespace sivirafull {

// A list that takes a macro as its parameter: FIELD is applied to each entry with the form, the
// C++ type and the member name. Whoever expands the list decides what an entry becomes. Every line
// but the last needs its closing backslash, and a line comment inside the list would swallow the
// entries after it, because lines are joined before comments are removed. A type with a comma
// outside parentheses would be split into two arguments, so it would need an alias. Order and
// forms must agree with Table1::fields() in the .cpp.
#define SIVIRA_TABLE1(FIELD)                                                                                 \
    FIELD(Optional, net::SoapText, CDMONIT)                                                                  \
    FIELD(Optional, net::SoapText, CDPROGRAMACAO)                                                            \
    FIELD(Optional, net::SoapText, NRPLACA)                                                                  \
    FIELD(Optional, net::SoapText, CARRETA1)                                                                 \
    FIELD(Optional, net::SoapText, NRCPFMOT)                                                                 \
    FIELD(Optional, net::SoapText, DSMOT)                                                                    \
    FIELD(Optional, net::SoapText, FLSITUACAO)                                                               \
    FIELD(Optional, net::SoapText, DSFLSITUACAO)                                                             \
    FIELD(Optional, net::SoapText, CDCIDORIG)                                                                \
    FIELD(Optional, net::SoapText, DSNOMECIDORIG)                                                            \
    FIELD(Optional, net::SoapText, CDCIDDEST)                                                                \
    FIELD(Optional, net::SoapText, DSNOMECIDDEST)                                                            \
    FIELD(Optional, net::SoapText, NRCONTROLEPROGRAMACAO1)                                                   \
    FIELD(Optional, net::SoapText, NRCONTROLEPROGRAMACAO2)                                                   \
    FIELD(Optional, net::SoapText, NRCONTROLEPROGRAMACAO3)                                                   \
    FIELD(Optional, net::SoapText, NRCONTROLEPROGRAMACAO4)                                                   \
    FIELD(Optional, net::SoapText, NRCONTROLEPROGRAMACAO6)                                                   \
    FIELD(Required, net::SoapDateTimeValue, DTINCL)                                                          \
    FIELD(Optional, net::SoapText, CARACTERISTICAVEICULO)                                                    \
    FIELD(Optional, net::SoapText, DSNOMEDESTINATARIO)                                                       \
    FIELD(Required, net::SoapDateTimeValue, DTPREVORIG)                                                      \
    FIELD(Required, net::SoapDateTimeValue, DTPREVCHEGADA)                                                   \
    FIELD(Required, net::SoapDateTimeValue, DTULTPOS)                                                        \
    FIELD(Optional, net::SoapText, PROGRAMADORINCLUSAO)
// The arguments are the class name, its base, the XML type name and the member list. The list is
// passed by its bare name: a function-like macro without parentheses after it is not expanded, so
// the record macro can apply it to a FIELD of its own. The class has to declare fields(), as its
// body is defined in the .cpp; a record added here needs such a body there too. Expansion happens
// on this line, so the types named in the list must be known by now. The list macros are not
// undefined afterwards and stay visible to files that include this header.
KORDA_SOAP_RECORD(Table1, net::SoapRecord, "Table1", SIVIRA_TABLE1)

#define SIVIRA_SGR_RETORNA_RESERVAS_CLIENTE(FIELD) FIELD(Optional, net::SoapList<sivirafull::Table1>, Table)
KORDA_SOAP_RECORD(sgrRetornaReservasCliente, net::SoapRecord, "sgrRetornaReservasCliente",
                  SIVIRA_SGR_RETORNA_RESERVAS_CLIENTE)

#define SIVIRA_SGR_RETORNA_RESERVAS_CLIENTE_RESULT2(FIELD)                                                   \
    FIELD(Optional, net::SoapChild<sivirafull::sgrRetornaReservasCliente>, sgrRetornaReservasCliente)
KORDA_SOAP_RECORD(sgrRetornaReservasClienteResult2, net::SoapRecord, "sgrRetornaReservasClienteResult",
                  SIVIRA_SGR_RETORNA_RESERVAS_CLIENTE_RESULT2)

#define SIVIRA_RETURN_DATASET(FIELD) FIELD(Optional, net::SoapText, schema)
KORDA_SOAP_RECORD(ReturnDataset, net::SoapRecord, "ReturnDataset", SIVIRA_RETURN_DATASET)

class ReturnDataset2 : public ReturnDataset {};

// The child's type is written with its namespace because the member has the same name as the
// class. With the bare name, ReturnDataset would mean the class in the type and the member after
// it, and C++ does not allow a name to change its meaning within one class. The same holds for
// sgrRetornaReservasCliente in its result record. The edit result below has an equal list except
// that its child is a ReturnDataset2, so code written for one child type does not accept the other
// in every direction: a ReturnDataset2 is a ReturnDataset, but not the reverse.
#define SIVIRA_SGR_ADICIONAR_PROGRAMACAO_RESULT(FIELD)                                                       \
    FIELD(Required, std::int32_t, ReturnID)                                                                  \
    FIELD(Optional, net::SoapText, ReturnDescription)                                                        \
    FIELD(Optional, net::SoapChild<sivirafull::ReturnDataset>, ReturnDataset)
// Class name and XML type name are equal here, but they are separate arguments and need not be.
// Records whose class name ends in 2, such as sgrCancelaProgramacaoResult2 below, pass the XML
// name without the digit. Renaming a class therefore leaves the message alone, while changing the
// quoted string changes the XML type name.
KORDA_SOAP_RECORD(sgrAdicionarProgramacaoResult, net::SoapRecord, "sgrAdicionarProgramacaoResult",
                  SIVIRA_SGR_ADICIONAR_PROGRAMACAO_RESULT)

#define SIVIRA_SGR_CANCELA_PROGRAMACAO_RESULT2(FIELD)                                                        \
    FIELD(Required, std::int32_t, Codigo)                                                                    \
    FIELD(Optional, net::SoapText, Mensagem)
KORDA_SOAP_RECORD(sgrCancelaProgramacaoResult2, net::SoapRecord, "sgrCancelaProgramacaoResult",
                  SIVIRA_SGR_CANCELA_PROGRAMACAO_RESULT2)

#define SIVIRA_SGR_EDITAR_PROGRAMACAO_RESULT(FIELD)                                                          \
    FIELD(Required, std::int32_t, ReturnID)                                                                  \
    FIELD(Optional, net::SoapText, ReturnDescription)                                                        \
    FIELD(Optional, net::SoapChild<sivirafull::ReturnDataset2>, ReturnDataset)
KORDA_SOAP_RECORD(sgrEditarProgramacaoResult, net::SoapRecord, "sgrEditarProgramacaoResult",
                  SIVIRA_SGR_EDITAR_PROGRAMACAO_RESULT)

#define SIVIRA_DESTINATARIO_PROGRAMACAO(FIELD)                                                               \
    FIELD(Optional, net::SoapText, nrCGCCPFLocalDescarga)                                                    \
    FIELD(Optional, net::SoapText, dsCliDestino)                                                             \
    FIELD(Optional, net::SoapText, cdCidDestino)                                                             \
    FIELD(Required, net::SoapDateTimeValue, dtPrevChegada)                                                   \
    FIELD(Optional, net::SoapText, cdProdutoDestinatario)                                                    \
    FIELD(Nillable, net::SoapDecimalValue, vlProdutoDestinatario)                                            \
    FIELD(Optional, net::SoapText, nrControleProgramacao1)                                                   \
    FIELD(Optional, net::SoapText, Observacao)                                                               \
    FIELD(Optional, net::SoapText, flTrocaNota)
KORDA_SOAP_RECORD(DestinatarioProgramacao, net::SoapRecord, "DestinatarioProgramacao",
                  SIVIRA_DESTINATARIO_PROGRAMACAO)

#define SIVIRA_PROGRAMACAO(FIELD)                                                                            \
    FIELD(Optional, net::SoapText, nrProgramacao)                                                            \
    FIELD(Optional, net::SoapText, cdProduto)                                                                \
    FIELD(Nillable, net::SoapDecimalValue, vlPeso)                                                           \
    FIELD(Optional, net::SoapText, cdTipoCarga)                                                              \
    FIELD(Optional, net::SoapText, nrCGCCPFLocalCarregamento)                                                \
    FIELD(Required, net::SoapDateTimeValue, dtPrevIniCarreg)                                                 \
    FIELD(Required, net::SoapDateTimeValue, dtPrevFimCarreg)                                                 \
    FIELD(Required, net::SoapDateTimeValue, dtConfirmacao)                                                   \
    FIELD(Optional, net::SoapList<sivirafull::DestinatarioProgramacao>, destinatarios)
KORDA_SOAP_RECORD(programacao, net::SoapRecord, "programacao", SIVIRA_PROGRAMACAO)

// The members an anomaly and its items share.
#define SIVIRA_ANOMALIA_DADOS(FIELD)                                                                         \
    FIELD(Optional, net::SoapText, CodigoMotivo)                                                             \
    FIELD(Optional, net::SoapText, Motivo)                                                                   \
    FIELD(Required, std::int32_t, IdSetor)                                                                   \
    FIELD(Optional, net::SoapText, Setor)                                                                    \
    FIELD(Required, std::int32_t, IdArea)                                                                    \
    FIELD(Optional, net::SoapText, Area)
#define SIVIRA_ITEM_ANOMALIA(FIELD)                                                                          \
    FIELD(Optional, net::SoapText, Codigo)                                                                   \
    FIELD(Nillable, net::SoapDecimalValue, QtdeDevolvida)                                                    \
    FIELD(Nillable, net::SoapDecimalValue, PesoBrutoDevolvido)                                               \
    FIELD(Nillable, net::SoapDecimalValue, PesoLiquidoDevolvido)                                             \
    FIELD(Optional, net::SoapText, NFDevolucao)                                                              \
    FIELD(Optional, net::SoapText, SerieNFDevolucao)                                                         \
    SIVIRA_ANOMALIA_DADOS(FIELD)
KORDA_SOAP_RECORD(ItemAnomalia, net::SoapRecord, "ItemAnomalia", SIVIRA_ITEM_ANOMALIA)

#define SIVIRA_ANOMALIA(FIELD)                                                                               \
    FIELD(Required, std::int32_t, TipoRetorno)                                                               \
    FIELD(Optional, net::SoapText, SenhaControle)                                                            \
    SIVIRA_ANOMALIA_DADOS(FIELD)                                                                             \
    FIELD(Optional, net::SoapText, Observacao)                                                               \
    FIELD(Required, std::int32_t, IdUsuario)                                                                 \
    FIELD(Required, std::int32_t, IdOperador)                                                                \
    FIELD(Optional, net::SoapText, LoginUsuario)                                                             \
    FIELD(Optional, net::SoapText, Operador)                                                                 \
    FIELD(Optional, net::SoapText, NumeroViagem)                                                             \
    FIELD(Optional, net::SoapText, CNPJUnidade)                                                              \
    FIELD(Optional, net::SoapText, NumeroNF)                                                                 \
    FIELD(Optional, net::SoapText, SerieNF)                                                                  \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Required, std::int32_t, IdViagem)                                                                  \
    FIELD(Required, bool, DevolucaoContabil)                                                                 \
    FIELD(Optional, net::SoapList<sivirafull::ItemAnomalia>, ItensDevolvidos)
KORDA_SOAP_RECORD(Anomalia, net::SoapRecord, "Anomalia", SIVIRA_ANOMALIA)

#define SIVIRA_COORDENADA_ROTEIRO(FIELD)                                                                     \
    FIELD(Required, net::SoapDecimalValue, Latitude)                                                         \
    FIELD(Required, net::SoapDecimalValue, Longitude)                                                        \
    FIELD(Required, std::int32_t, Orderm)
KORDA_SOAP_RECORD(CoordenadaRoteiro, net::SoapRecord, "CoordenadaRoteiro", SIVIRA_COORDENADA_ROTEIRO)

#define SIVIRA_INDICADORES(FIELD)                                                                            \
    FIELD(Required, std::int32_t, TripId)                                                                    \
    FIELD(Required, net::SoapDecimalValue, EfetividadeNF)                                                    \
    FIELD(Required, net::SoapDecimalValue, Devolucao)                                                        \
    FIELD(Required, net::SoapDecimalValue, Reentrega)                                                        \
    FIELD(Required, net::SoapDecimalValue, ViagensAprovadasFrio)                                             \
    FIELD(Required, net::SoapDecimalValue, Homologacao)                                                      \
    FIELD(Required, net::SoapDecimalValue, Largada)                                                          \
    FIELD(Optional, net::SoapText, Motivo)
KORDA_SOAP_RECORD(Indicadores, net::SoapRecord, "Indicadores", SIVIRA_INDICADORES)

#define SIVIRA_ROTEIRO_VIAGEM(FIELD)                                                                         \
    FIELD(Optional, net::SoapText, Identificador)                                                            \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Optional, net::SoapList<sivirafull::CoordenadaRoteiro>, Coordenadas)                               \
    FIELD(Optional, net::SoapText, Observacoes)
KORDA_SOAP_RECORD(RoteiroViagem, net::SoapRecord, "RoteiroViagem", SIVIRA_ROTEIRO_VIAGEM)

// The members a planned delivery and a planned trip share.
#define SIVIRA_PLANEJAMENTO_DADOS(FIELD)                                                                     \
    FIELD(Required, net::SoapDecimalValue, PesoTotal)                                                        \
    FIELD(Required, net::SoapDecimalValue, PesoLiquidoTotal)                                                 \
    FIELD(Required, net::SoapDecimalValue, CubagemTotal)                                                     \
    FIELD(Required, net::SoapDecimalValue, ValorTotal)                                                       \
    FIELD(Required, std::int32_t, QtdCaixas)
#define SIVIRA_ENTREGA_PLANEJADA(FIELD)                                                                      \
    FIELD(Required, std::int32_t, Id)                                                                        \
    FIELD(Required, net::SoapDateTimeValue, DataCriacao)                                                     \
    FIELD(Optional, net::SoapText, CodigoCliente)                                                            \
    FIELD(Required, std::int32_t, IdReferencia)                                                              \
    SIVIRA_PLANEJAMENTO_DADOS(FIELD)                                                                         \
    FIELD(Required, std::int32_t, Sequencia)                                                                 \
    FIELD(Optional, net::SoapText, Observacoes)                                                              \
    FIELD(Required, std::int32_t, Status)                                                                    \
    FIELD(Required, net::SoapDateTimeValue, EstimativaInicio)                                                \
    FIELD(Required, net::SoapDateTimeValue, EstimativaFim)
KORDA_SOAP_RECORD(EntregaPlanejada, net::SoapRecord, "EntregaPlanejada", SIVIRA_ENTREGA_PLANEJADA)

#define SIVIRA_VIAGEM_PLANEJADA(FIELD)                                                                       \
    FIELD(Required, std::int32_t, Id)                                                                        \
    FIELD(Optional, net::SoapText, Identificador)                                                            \
    FIELD(Required, net::SoapDateTimeValue, DataCriacao)                                                     \
    FIELD(Required, net::SoapDateTimeValue, DataEstimada)                                                    \
    FIELD(Optional, net::SoapText, CodigoRota)                                                               \
    FIELD(Required, std::int32_t, IdVeiculo)                                                                 \
    SIVIRA_PLANEJAMENTO_DADOS(FIELD)                                                                         \
    FIELD(Required, std::int32_t, QtdEntregas)                                                               \
    FIELD(Nillable, net::SoapDateTimeValue, DataConfirmacao)                                                 \
    FIELD(Optional, net::SoapText, Observacoes)                                                              \
    FIELD(Nillable, std::int32_t, IdEmbarcador)                                                              \
    FIELD(Nillable, std::int32_t, IdUnidade)                                                                 \
    FIELD(Nillable, std::int32_t, IdCooperativa)                                                             \
    FIELD(Nillable, std::int32_t, IdTransportadora)                                                          \
    FIELD(Required, std::int32_t, Status)                                                                    \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Optional, net::SoapText, CNPJUnidade)                                                              \
    FIELD(Optional, net::SoapText, OrdemEmbarque)                                                            \
    FIELD(Optional, net::SoapText, Doca)                                                                     \
    FIELD(Optional, net::SoapList<sivirafull::EntregaPlanejada>, Entregas)
KORDA_SOAP_RECORD(ViagemPlanejada, net::SoapRecord, "ViagemPlanejada", SIVIRA_VIAGEM_PLANEJADA)

#define SIVIRA_STATUS_VEICULO2(FIELD)                                                                        \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Optional, net::SoapText, Status)                                                                   \
    FIELD(Required, std::int32_t, CodigoStatus)
KORDA_SOAP_RECORD(StatusVeiculo2, net::SoapRecord, "StatusVeiculo", SIVIRA_STATUS_VEICULO2)

#define SIVIRA_NOTA_ENTREGUE(FIELD)                                                                          \
    FIELD(Optional, net::SoapText, Identificador)                                                            \
    FIELD(Required, std::int32_t, IdViagem)                                                                  \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Optional, net::SoapText, NotaFiscal)                                                               \
    FIELD(Required, std::int32_t, Serie)                                                                     \
    FIELD(Required, net::SoapDateTimeValue, InicioEntrega)                                                   \
    FIELD(Required, net::SoapDateTimeValue, ConclusaoEntrega)                                                \
    FIELD(Required, bool, EntregaManual)                                                                     \
    FIELD(Required, std::int32_t, IdOperador)                                                                \
    FIELD(Optional, net::SoapText, Operador)
KORDA_SOAP_RECORD(NotaEntregue, net::SoapRecord, "NotaEntregue", SIVIRA_NOTA_ENTREGUE)

#define SIVIRA_PESSOA(FIELD)                                                                                 \
    FIELD(Optional, net::SoapText, Cargo)                                                                    \
    FIELD(Optional, net::SoapText, Celular)                                                                  \
    FIELD(Optional, net::SoapText, Codigo)                                                                   \
    FIELD(Optional, net::SoapText, Email)                                                                    \
    FIELD(Optional, net::SoapText, Fone)                                                                     \
    FIELD(Optional, net::SoapText, Nome)
KORDA_SOAP_RECORD(Pessoa, net::SoapRecord, "Pessoa", SIVIRA_PESSOA)

#define SIVIRA_MOTORISTA(FIELD)                                                                              \
    FIELD(Optional, net::SoapText, Apelido)                                                                  \
    FIELD(Optional, net::SoapText, Nome)                                                                     \
    FIELD(Optional, net::SoapText, Endereco)                                                                 \
    FIELD(Optional, net::SoapText, Complemento)                                                              \
    FIELD(Optional, net::SoapText, Cep)                                                                      \
    FIELD(Optional, net::SoapText, Cidade)                                                                   \
    FIELD(Optional, net::SoapText, Estado)                                                                   \
    FIELD(Optional, net::SoapText, RG)                                                                       \
    FIELD(Optional, net::SoapText, CPF)                                                                      \
    FIELD(Optional, net::SoapText, CNH)                                                                      \
    FIELD(Optional, net::SoapText, Categoria)                                                                \
    FIELD(Optional, net::SoapText, TelefoneCasa)                                                             \
    FIELD(Optional, net::SoapText, Celular)                                                                  \
    FIELD(Optional, net::SoapText, Email)                                                                    \
    FIELD(Nillable, net::SoapDateTimeValue, DataAdmissao)                                                    \
    FIELD(Nillable, net::SoapDateTimeValue, DataDemissao)                                                    \
    FIELD(Required, bool, Ativo)                                                                             \
    FIELD(Nillable, net::SoapDateTimeValue, LicencaMotoristaVencimento)                                      \
    FIELD(Nillable, net::SoapDateTimeValue, DataLicenca)                                                     \
    FIELD(Optional, net::SoapText, NomePai)                                                                  \
    FIELD(Optional, net::SoapText, NomeMae)                                                                  \
    FIELD(Required, std::int32_t, TempoServico)                                                              \
    FIELD(Nillable, net::SoapDateTimeValue, DataValidadeCNH)                                                 \
    FIELD(Optional, net::SoapText, TelefoneTrabalho)
KORDA_SOAP_RECORD(Motorista, net::SoapRecord, "Motorista", SIVIRA_MOTORISTA)

#define SIVIRA_ITEM_DEVOLUCAO(FIELD)                                                                         \
    FIELD(Optional, net::SoapText, Codigo)                                                                   \
    FIELD(Nillable, net::SoapDecimalValue, QtdeDevolvida)                                                    \
    FIELD(Nillable, net::SoapDecimalValue, ValorDevolvido)                                                   \
    FIELD(Nillable, net::SoapDecimalValue, PesoBrutoDevolvido)                                               \
    FIELD(Nillable, net::SoapDecimalValue, PesoLiquidoDevolvido)                                             \
    FIELD(Nillable, net::SoapDecimalValue, CubagemDevolida)                                                  \
    FIELD(Optional, net::SoapText, NFDevolucao)                                                              \
    FIELD(Optional, net::SoapText, SerieNFDevolucao)
KORDA_SOAP_RECORD(ItemDevolucao, net::SoapRecord, "ItemDevolucao", SIVIRA_ITEM_DEVOLUCAO)

#define SIVIRA_RETORNO_DEVOLUCAO(FIELD)                                                                      \
    FIELD(Required, std::int32_t, TipoRetorno)                                                               \
    FIELD(Optional, net::SoapText, SenhaControle)                                                            \
    FIELD(Optional, net::SoapText, CodigoMotivo)                                                             \
    FIELD(Optional, net::SoapText, Motivo)                                                                   \
    FIELD(Optional, net::SoapText, NumeroViagem)                                                             \
    FIELD(Optional, net::SoapText, CNPJUnidade)                                                              \
    FIELD(Optional, net::SoapText, NumeroNF)                                                                 \
    FIELD(Optional, net::SoapText, Placa)                                                                    \
    FIELD(Required, std::int32_t, IdViagem)                                                                  \
    FIELD(Optional, net::SoapList<sivirafull::ItemDevolucao>, ItensDevolvidos)
KORDA_SOAP_RECORD(RetornoDevolucao, net::SoapRecord, "RetornoDevolucao", SIVIRA_RETORNO_DEVOLUCAO)

#define SIVIRA_CLIENTE(FIELD)                                                                                \
    FIELD(Required, net::SoapDecimalValue, Latitude)                                                         \
    FIELD(Required, net::SoapDecimalValue, Longitude)                                                        \
    FIELD(Optional, net::SoapText, Nome)                                                                     \
    FIELD(Optional, net::SoapText, Cidade)                                                                   \
    FIELD(Optional, net::SoapText, Codigo)                                                                   \
    FIELD(Optional, net::SoapText, Endereco)                                                                 \
    FIELD(Optional, net::SoapText, Email)                                                                    \
    FIELD(Optional, net::SoapText, Telefone)                                                                 \
    FIELD(Optional, net::SoapText, Cep)                                                                      \
    FIELD(Optional, net::SoapText, Bairro)
KORDA_SOAP_RECORD(Cliente, net::SoapRecord, "Cliente", SIVIRA_CLIENTE)

#define SIVIRA_TRANSPORTADORA(FIELD)                                                                         \
    FIELD(Optional, net::SoapText, Nome)                                                                     \
    FIELD(Optional, net::SoapText, NomeFantasia)                                                             \
    FIELD(Optional, net::SoapText, CNPJ)                                                                     \
    FIELD(Optional, net::SoapText, Endereco)                                                                 \
    FIELD(Optional, net::SoapText, Complemento)                                                              \
    FIELD(Optional, net::SoapText, CEP)                                                                      \
    FIELD(Optional, net::SoapText, Cidade)                                                                   \
    FIELD(Optional, net::SoapText, Estado)                                                                   \
    FIELD(Optional, net::SoapText, Fone)                                                                     \
    FIELD(Optional, net::SoapText, Fax)                                                                      \
    FIELD(Optional, net::SoapText, Celular)                                                                  \
    FIELD(Optional, net::SoapText, Fone2)                                                                    \
    FIELD(Optional, net::SoapText, Email)                                                                    \
    FIELD(Optional, net::SoapText, Skype)                                                                    \
    FIELD(Optional, net::SoapText, Email2)                                                                   \
    FIELD(Optional, net::SoapText, EmailsPanico)                                                             \
    FIELD(Optional, net::SoapText, Observacoes)                                                              \
    FIELD(Optional, net::SoapText, Website)                                                                  \
    FIELD(Required, bool, Unidade)                                                                           \
    FIELD(Required, bool, Cooperativa)
KORDA_SOAP_RECORD(Transportadora, net::SoapRecord, "Transportadora", SIVIRA_TRANSPORTADORA)

#define SIVIRA_PRODUTO(FIELD)                                                                                \
    FIELD(Optional, net::SoapText, Codigo)                                                                   \
    FIELD(Optional, net::SoapText, Descricao)                                                                \
    FIELD(Nillable, net::SoapDecimalValue, Peso)                                                             \
    FIELD(Nillable, net::SoapDecimalValue, Cubagem)                                                          \
    FIELD(Nillable, net::SoapDecimalValue, Valor)                                                            \
    FIELD(Optional, net::SoapText, Unidade)                                                                  \
    FIELD(Required, std::int32_t, Status)
KORDA_SOAP_RECORD(Produto, net::SoapRecord, "Produto", SIVIRA_PRODUTO)

// The names the HTTP bindings give the same types.
class StatusVeiculo : public StatusVeiculo2 {};
// Has no members and no overrides, so the layout, fields() and the other virtual functions are
// those of the base, and a field added to sgrCancelaProgramacaoResult2 shows up here by itself.
// The relation goes one way: this class can be used where the base is expected, but an object
// created as the base is not one of these.
class sgrCancelaProgramacaoResult : public sgrCancelaProgramacaoResult2 {};
// Inherits the single child member and, through it, the whole reservation structure down to the
// Table1 rows. The base must be a complete class at this point, which is why these names come
// after the records they extend.
class sgrRetornaReservasClienteResult : public sgrRetornaReservasClienteResult2 {};

} // namespace sivirafull
