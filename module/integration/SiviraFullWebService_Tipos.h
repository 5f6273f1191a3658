#pragma once

#include "platform/net/SoapRecord.h"

#include <cstdint>

// The message types of the Ravex trip service that the module declares so
// the binding matches the service description, and never fills: planning,
// returns, anomalies, master data. `schema` of ReturnDataset is an embedded
// XML document, kept here as its text.
namespace sivirafull {

class Table1 : public net::SoapRecord {
public:
    net::SoapText CDMONIT;
    net::SoapText CDPROGRAMACAO;
    net::SoapText NRPLACA;
    net::SoapText CARRETA1;
    net::SoapText NRCPFMOT;
    net::SoapText DSMOT;
    net::SoapText FLSITUACAO;
    net::SoapText DSFLSITUACAO;
    net::SoapText CDCIDORIG;
    net::SoapText DSNOMECIDORIG;
    net::SoapText CDCIDDEST;
    net::SoapText DSNOMECIDDEST;
    net::SoapText NRCONTROLEPROGRAMACAO1;
    net::SoapText NRCONTROLEPROGRAMACAO2;
    net::SoapText NRCONTROLEPROGRAMACAO3;
    net::SoapText NRCONTROLEPROGRAMACAO4;
    net::SoapText NRCONTROLEPROGRAMACAO6;
    net::SoapDateTimeValue DTINCL;
    net::SoapText CARACTERISTICAVEICULO;
    net::SoapText DSNOMEDESTINATARIO;
    net::SoapDateTimeValue DTPREVORIG;
    net::SoapDateTimeValue DTPREVCHEGADA;
    net::SoapDateTimeValue DTULTPOS;
    net::SoapText PROGRAMADORINCLUSAO;

    const char* typeName() const override { return "Table1"; }
    void fields(net::SoapFields& f) override;
};

class sgrRetornaReservasCliente : public net::SoapRecord {
public:
    net::SoapList<sivirafull::Table1> Table;

    const char* typeName() const override { return "sgrRetornaReservasCliente"; }
    void fields(net::SoapFields& f) override;
};

class sgrRetornaReservasClienteResult2 : public net::SoapRecord {
public:
    net::SoapChild<sivirafull::sgrRetornaReservasCliente> sgrRetornaReservasCliente;

    const char* typeName() const override { return "sgrRetornaReservasClienteResult"; }
    void fields(net::SoapFields& f) override;
};

class ReturnDataset : public net::SoapRecord {
public:
    net::SoapText schema;

    const char* typeName() const override { return "ReturnDataset"; }
    void fields(net::SoapFields& f) override;
};

class ReturnDataset2 : public ReturnDataset {};

class sgrAdicionarProgramacaoResult : public net::SoapRecord {
public:
    std::int32_t ReturnID = 0;
    net::SoapText ReturnDescription;
    net::SoapChild<sivirafull::ReturnDataset> ReturnDataset;

    const char* typeName() const override { return "sgrAdicionarProgramacaoResult"; }
    void fields(net::SoapFields& f) override;
};

class sgrCancelaProgramacaoResult2 : public net::SoapRecord {
public:
    std::int32_t Codigo = 0;
    net::SoapText Mensagem;

    const char* typeName() const override { return "sgrCancelaProgramacaoResult"; }
    void fields(net::SoapFields& f) override;
};

class sgrEditarProgramacaoResult : public net::SoapRecord {
public:
    std::int32_t ReturnID = 0;
    net::SoapText ReturnDescription;
    net::SoapChild<sivirafull::ReturnDataset2> ReturnDataset;

    const char* typeName() const override { return "sgrEditarProgramacaoResult"; }
    void fields(net::SoapFields& f) override;
};

class DestinatarioProgramacao : public net::SoapRecord {
public:
    net::SoapText nrCGCCPFLocalDescarga;
    net::SoapText dsCliDestino;
    net::SoapText cdCidDestino;
    net::SoapDateTimeValue dtPrevChegada;
    net::SoapText cdProdutoDestinatario;
    net::SoapDecimalValue vlProdutoDestinatario;
    net::SoapText nrControleProgramacao1;
    net::SoapText Observacao;
    net::SoapText flTrocaNota;

    const char* typeName() const override { return "DestinatarioProgramacao"; }
    void fields(net::SoapFields& f) override;
};

class programacao : public net::SoapRecord {
public:
    net::SoapText nrProgramacao;
    net::SoapText cdProduto;
    net::SoapDecimalValue vlPeso;
    net::SoapText cdTipoCarga;
    net::SoapText nrCGCCPFLocalCarregamento;
    net::SoapDateTimeValue dtPrevIniCarreg;
    net::SoapDateTimeValue dtPrevFimCarreg;
    net::SoapDateTimeValue dtConfirmacao;
    net::SoapList<sivirafull::DestinatarioProgramacao> destinatarios;

    const char* typeName() const override { return "programacao"; }
    void fields(net::SoapFields& f) override;
};

class ItemAnomalia : public net::SoapRecord {
public:
    net::SoapText Codigo;
    net::SoapDecimalValue QtdeDevolvida;
    net::SoapDecimalValue PesoBrutoDevolvido;
    net::SoapDecimalValue PesoLiquidoDevolvido;
    net::SoapText NFDevolucao;
    net::SoapText SerieNFDevolucao;
    net::SoapText CodigoMotivo;
    net::SoapText Motivo;
    std::int32_t IdSetor = 0;
    net::SoapText Setor;
    std::int32_t IdArea = 0;
    net::SoapText Area;

    const char* typeName() const override { return "ItemAnomalia"; }
    void fields(net::SoapFields& f) override;
};

class Anomalia : public net::SoapRecord {
public:
    std::int32_t TipoRetorno = 0;
    net::SoapText SenhaControle;
    net::SoapText CodigoMotivo;
    net::SoapText Motivo;
    std::int32_t IdSetor = 0;
    net::SoapText Setor;
    std::int32_t IdArea = 0;
    net::SoapText Area;
    net::SoapText Observacao;
    std::int32_t IdUsuario = 0;
    std::int32_t IdOperador = 0;
    net::SoapText LoginUsuario;
    net::SoapText Operador;
    net::SoapText NumeroViagem;
    net::SoapText CNPJUnidade;
    net::SoapText NumeroNF;
    net::SoapText SerieNF;
    net::SoapText Placa;
    std::int32_t IdViagem = 0;
    bool DevolucaoContabil = false;
    net::SoapList<sivirafull::ItemAnomalia> ItensDevolvidos;

    const char* typeName() const override { return "Anomalia"; }
    void fields(net::SoapFields& f) override;
};

class CoordenadaRoteiro : public net::SoapRecord {
public:
    net::SoapDecimalValue Latitude;
    net::SoapDecimalValue Longitude;
    std::int32_t Orderm = 0;

    const char* typeName() const override { return "CoordenadaRoteiro"; }
    void fields(net::SoapFields& f) override;
};

class Indicadores : public net::SoapRecord {
public:
    std::int32_t TripId = 0;
    net::SoapDecimalValue EfetividadeNF;
    net::SoapDecimalValue Devolucao;
    net::SoapDecimalValue Reentrega;
    net::SoapDecimalValue ViagensAprovadasFrio;
    net::SoapDecimalValue Homologacao;
    net::SoapDecimalValue Largada;
    net::SoapText Motivo;

    const char* typeName() const override { return "Indicadores"; }
    void fields(net::SoapFields& f) override;
};

class RoteiroViagem : public net::SoapRecord {
public:
    net::SoapText Identificador;
    net::SoapText Placa;
    net::SoapList<sivirafull::CoordenadaRoteiro> Coordenadas;
    net::SoapText Observacoes;

    const char* typeName() const override { return "RoteiroViagem"; }
    void fields(net::SoapFields& f) override;
};

class EntregaPlanejada : public net::SoapRecord {
public:
    std::int32_t Id = 0;
    net::SoapDateTimeValue DataCriacao;
    net::SoapText CodigoCliente;
    std::int32_t IdReferencia = 0;
    net::SoapDecimalValue PesoTotal;
    net::SoapDecimalValue PesoLiquidoTotal;
    net::SoapDecimalValue CubagemTotal;
    net::SoapDecimalValue ValorTotal;
    std::int32_t QtdCaixas = 0;
    std::int32_t Sequencia = 0;
    net::SoapText Observacoes;
    std::int32_t Status = 0;
    net::SoapDateTimeValue EstimativaInicio;
    net::SoapDateTimeValue EstimativaFim;

    const char* typeName() const override { return "EntregaPlanejada"; }
    void fields(net::SoapFields& f) override;
};

class ViagemPlanejada : public net::SoapRecord {
public:
    std::int32_t Id = 0;
    net::SoapText Identificador;
    net::SoapDateTimeValue DataCriacao;
    net::SoapDateTimeValue DataEstimada;
    net::SoapText CodigoRota;
    std::int32_t IdVeiculo = 0;
    net::SoapDecimalValue PesoTotal;
    net::SoapDecimalValue PesoLiquidoTotal;
    net::SoapDecimalValue CubagemTotal;
    net::SoapDecimalValue ValorTotal;
    std::int32_t QtdCaixas = 0;
    std::int32_t QtdEntregas = 0;
    net::SoapDateTimeValue DataConfirmacao;
    net::SoapText Observacoes;
    std::int32_t IdEmbarcador = 0;
    std::int32_t IdUnidade = 0;
    std::int32_t IdCooperativa = 0;
    std::int32_t IdTransportadora = 0;
    std::int32_t Status = 0;
    net::SoapText Placa;
    net::SoapText CNPJUnidade;
    net::SoapText OrdemEmbarque;
    net::SoapText Doca;
    net::SoapList<sivirafull::EntregaPlanejada> Entregas;

    const char* typeName() const override { return "ViagemPlanejada"; }
    void fields(net::SoapFields& f) override;
};

class StatusVeiculo2 : public net::SoapRecord {
public:
    net::SoapText Placa;
    net::SoapText Status;
    std::int32_t CodigoStatus = 0;

    const char* typeName() const override { return "StatusVeiculo"; }
    void fields(net::SoapFields& f) override;
};

class NotaEntregue : public net::SoapRecord {
public:
    net::SoapText Identificador;
    std::int32_t IdViagem = 0;
    net::SoapText Placa;
    net::SoapText NotaFiscal;
    std::int32_t Serie = 0;
    net::SoapDateTimeValue InicioEntrega;
    net::SoapDateTimeValue ConclusaoEntrega;
    bool EntregaManual = false;
    std::int32_t IdOperador = 0;
    net::SoapText Operador;

    const char* typeName() const override { return "NotaEntregue"; }
    void fields(net::SoapFields& f) override;
};

class Pessoa : public net::SoapRecord {
public:
    net::SoapText Cargo;
    net::SoapText Celular;
    net::SoapText Codigo;
    net::SoapText Email;
    net::SoapText Fone;
    net::SoapText Nome;

    const char* typeName() const override { return "Pessoa"; }
    void fields(net::SoapFields& f) override;
};

class Motorista : public net::SoapRecord {
public:
    net::SoapText Apelido;
    net::SoapText Nome;
    net::SoapText Endereco;
    net::SoapText Complemento;
    net::SoapText Cep;
    net::SoapText Cidade;
    net::SoapText Estado;
    net::SoapText RG;
    net::SoapText CPF;
    net::SoapText CNH;
    net::SoapText Categoria;
    net::SoapText TelefoneCasa;
    net::SoapText Celular;
    net::SoapText Email;
    net::SoapDateTimeValue DataAdmissao;
    net::SoapDateTimeValue DataDemissao;
    bool Ativo = false;
    net::SoapDateTimeValue LicencaMotoristaVencimento;
    net::SoapDateTimeValue DataLicenca;
    net::SoapText NomePai;
    net::SoapText NomeMae;
    std::int32_t TempoServico = 0;
    net::SoapDateTimeValue DataValidadeCNH;
    net::SoapText TelefoneTrabalho;

    const char* typeName() const override { return "Motorista"; }
    void fields(net::SoapFields& f) override;
};

class ItemDevolucao : public net::SoapRecord {
public:
    net::SoapText Codigo;
    net::SoapDecimalValue QtdeDevolvida;
    net::SoapDecimalValue ValorDevolvido;
    net::SoapDecimalValue PesoBrutoDevolvido;
    net::SoapDecimalValue PesoLiquidoDevolvido;
    net::SoapDecimalValue CubagemDevolida;
    net::SoapText NFDevolucao;
    net::SoapText SerieNFDevolucao;

    const char* typeName() const override { return "ItemDevolucao"; }
    void fields(net::SoapFields& f) override;
};

class RetornoDevolucao : public net::SoapRecord {
public:
    std::int32_t TipoRetorno = 0;
    net::SoapText SenhaControle;
    net::SoapText CodigoMotivo;
    net::SoapText Motivo;
    net::SoapText NumeroViagem;
    net::SoapText CNPJUnidade;
    net::SoapText NumeroNF;
    net::SoapText Placa;
    std::int32_t IdViagem = 0;
    net::SoapList<sivirafull::ItemDevolucao> ItensDevolvidos;

    const char* typeName() const override { return "RetornoDevolucao"; }
    void fields(net::SoapFields& f) override;
};

class Cliente : public net::SoapRecord {
public:
    net::SoapDecimalValue Latitude;
    net::SoapDecimalValue Longitude;
    net::SoapText Nome;
    net::SoapText Cidade;
    net::SoapText Codigo;
    net::SoapText Endereco;
    net::SoapText Email;
    net::SoapText Telefone;
    net::SoapText Cep;
    net::SoapText Bairro;

    const char* typeName() const override { return "Cliente"; }
    void fields(net::SoapFields& f) override;
};

class Transportadora : public net::SoapRecord {
public:
    net::SoapText Nome;
    net::SoapText NomeFantasia;
    net::SoapText CNPJ;
    net::SoapText Endereco;
    net::SoapText Complemento;
    net::SoapText CEP;
    net::SoapText Cidade;
    net::SoapText Estado;
    net::SoapText Fone;
    net::SoapText Fax;
    net::SoapText Celular;
    net::SoapText Fone2;
    net::SoapText Email;
    net::SoapText Skype;
    net::SoapText Email2;
    net::SoapText EmailsPanico;
    net::SoapText Observacoes;
    net::SoapText Website;
    bool Unidade = false;
    bool Cooperativa = false;

    const char* typeName() const override { return "Transportadora"; }
    void fields(net::SoapFields& f) override;
};

class Produto : public net::SoapRecord {
public:
    net::SoapText Codigo;
    net::SoapText Descricao;
    net::SoapDecimalValue Peso;
    net::SoapDecimalValue Cubagem;
    net::SoapDecimalValue Valor;
    net::SoapText Unidade;
    std::int32_t Status = 0;

    const char* typeName() const override { return "Produto"; }
    void fields(net::SoapFields& f) override;
};

// The names the HTTP bindings give the same types.
class StatusVeiculo : public StatusVeiculo2 {};
class sgrCancelaProgramacaoResult : public sgrCancelaProgramacaoResult2 {};
class sgrRetornaReservasClienteResult : public sgrRetornaReservasClienteResult2 {};

} // namespace sivirafull
