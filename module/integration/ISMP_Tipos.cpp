#include "module/integration/ISMP_Tipos.h"

namespace ismp {

namespace {
constexpr net::SoapForm Opt = net::SoapForm::Optional;
} // namespace

void BaseModeloIntegracao::fields(net::SoapFields& f)
{
    (void)f;
}

void RetornoMensagem::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::MR));
    f.field("Codigo", Opt, Codigo);
    f.field("Mensagem", Opt, Mensagem);
}

void RetornoModelo::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::MR));
    f.field("MensagensErro", Opt, MensagensErro);
    f.field("TransacaoOk", Opt, TransacaoOk);
}

void RetornoMensagemModelo::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::MR));
    f.field("MensagensAviso", Opt, MensagensAviso);
    f.field("MensagensSucesso", Opt, MensagensSucesso);
}

void RastreadorModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("EmitenteCNPJ", Opt, EmitenteCNPJ);
    f.field("EquipamentoMovel", Opt, EquipamentoMovel);
    f.field("IdFabricante", Opt, IdFabricante);
    f.field("IdRastreador", Opt, IdRastreador);
    f.field("IdTipoComunicacao", Opt, IdTipoComunicacao);
    f.field("Numero", Opt, Numero);
}

void VeiculoModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("ANTT", Opt, ANTT);
    f.field("Altura", Opt, Altura);
    f.field("AnoFabricacao", Opt, AnoFabricacao);
    f.field("AnoModelo", Opt, AnoModelo);
    f.field("Autonomo", Opt, Autonomo);
    f.field("Capacidade", Opt, Capacidade);
    f.field("Chassi", Opt, Chassi);
    f.field("Emblemado", Opt, Emblemado);
    f.field("EmitenteCNPJ", Opt, EmitenteCNPJ);
    f.field("Frota", Opt, Frota);
    f.field("IdCor", Opt, IdCor);
    f.field("IdPerfil", Opt, IdPerfil);
    f.field("IdTipoClassificacao", Opt, IdTipoClassificacao);
    f.field("IdTipoCombustivel", Opt, IdTipoCombustivel);
    f.field("IdTipoFaturamento", Opt, IdTipoFaturamento);
    f.field("IdVeiculo", Opt, IdVeiculo);
    f.field("Largura", Opt, Largura);
    f.field("Marca", Opt, Marca);
    f.field("Modelo", Opt, Modelo);
    f.field("Observacao", Opt, Observacao);
    f.field("Placa", Opt, Placa);
    f.field("Profundidade", Opt, Profundidade);
    f.field("Rastreadores", Opt, Rastreadores);
    f.field("Renavam", Opt, Renavam);
    f.field("TipoVeiculo", Opt, TipoVeiculo);
    f.field("VelocidadeMedia", Opt, VelocidadeMedia);
}

void MotoristaModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("Ativo", Opt, Ativo);
    f.field("DataInclusao", Opt, DataInclusao);
    f.field("IdMotorista", Opt, IdMotorista);
    f.field("IdPais", Opt, IdPais);
    f.field("IdTipoDocumento", Opt, IdTipoDocumento);
    f.field("IdTipoMotorista", Opt, IdTipoMotorista);
    f.field("Nome", Opt, Nome);
    f.field("NumeroDocumento", Opt, NumeroDocumento);
    f.field("Sobrenome", Opt, Sobrenome);
}

void Coordenada::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("Latitude", Opt, Latitude);
    f.field("Longitude", Opt, Longitude);
}

void SMPPontoCargaModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("CNPJRemetente", Opt, CNPJRemetente);
    f.field("IdEmitente", Opt, IdEmitente);
    f.field("IdProjeto", Opt, IdProjeto);
    f.field("IdSMPPonto", Opt, IdSMPPonto);
    f.field("IdTipoCarga", Opt, IdTipoCarga);
    f.field("Projeto", Opt, Projeto);
    f.field("TipoCarga", Opt, TipoCarga);
    f.field("ValorCarga", Opt, ValorCarga);
}

void SMPPontoDocumentoSMPModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("Documento", Opt, Documento);
    f.field("IdTipoDocumentoSMP", Opt, IdTipoDocumentoSMP);
    f.field("ListDocumentoSMP", Opt, ListDocumentoSMP);
    f.field("Valor", Opt, Valor);
}

void SMPPontoModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("Apelido", Opt, Apelido);
    f.field("ApelidoRota", Opt, ApelidoRota);
    f.field("CEP", Opt, CEP);
    f.field("CNPJ", Opt, CNPJ);
    f.field("Cargas", Opt, Cargas);
    f.field("Cidade", Opt, Cidade);
    f.field("CodigoIBGECidade", Opt, CodigoIBGECidade);
    f.field("Coordenadas", Opt, Coordenadas);
    f.field("Documentos", Opt, Documentos);
    f.field("Endereco", Opt, Endereco);
    f.field("Estado", Opt, Estado);
    f.field("IdPontoGeografico", Opt, IdPontoGeografico);
    f.field("IdSMPPonto", Opt, IdSMPPonto);
    f.field("IdTipoPontoSMP", Opt, IdTipoPontoSMP);
    f.field("Identificador", Opt, Identificador);
    f.field("JanelaFinal", Opt, JanelaFinal);
    f.field("JanelaInicial", Opt, JanelaInicial);
    f.field("NomeRota", Opt, NomeRota);
    f.field("Pais", Opt, Pais);
    f.field("PrevisaoChegada", Opt, PrevisaoChegada);
    f.field("Raio", Opt, Raio);
    f.field("Telefone", Opt, Telefone);
    f.field("TempoPermanencia", Opt, TempoPermanencia);
}

void SMPModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("CNPJEmbarcador", Opt, CNPJEmbarcador);
    f.field("CNPJTransportadora", Opt, CNPJTransportadora);
    f.field("DataInicioViagem", Opt, DataInicioViagem);
    f.field("DocumentoControle", Opt, DocumentoControle);
    f.field("IdEmitenteEmbarcador", Opt, IdEmitenteEmbarcador);
    f.field("IdEmitenteTransportadora", Opt, IdEmitenteTransportadora);
    f.field("IdRota", Opt, IdRota);
    f.field("IdSMP", Opt, IdSMP);
    f.field("IdTipoOperacao", Opt, IdTipoOperacao);
    f.field("Manifesto", Opt, Manifesto);
    f.field("Motoristas", Opt, Motoristas);
    f.field("NomeRota", Opt, NomeRota);
    f.field("NomeSolicitante", Opt, NomeSolicitante);
    f.field("NumeroSMP", Opt, NumeroSMP);
    f.field("Observacao", Opt, Observacao);
    f.field("Pontos", Opt, Pontos);
    f.field("Rastreadores", Opt, Rastreadores);
    f.field("Status", Opt, Status);
    f.field("Veiculos", Opt, Veiculos);
}

void BuscaSMPModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::C));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("IdSMP", Opt, IdSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void CancelaSMPModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::C));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void RetornoInsereSMP::fields(net::SoapFields& f)
{
    RetornoMensagemModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("IdSMP", Opt, IdSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void RetornoBuscaSMP::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("SMP", Opt, SMP);
}

void RetornoCancelaSMP::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("SMPCancelada", Opt, SMPCancelada);
}

void SMPResumidaModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("CNPJTransportadora", Opt, CNPJTransportadora);
    f.field("DataInicioViagem", Opt, DataInicioViagem);
    f.field("DocumentoControle", Opt, DocumentoControle);
    f.field("Frota", Opt, Frota);
    f.field("NumeroSMP", Opt, NumeroSMP);
    f.field("Placa", Opt, Placa);
    f.field("Status", Opt, Status);
}

void RetornoBuscaListaSMP::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("ListaResumidaSMPs", Opt, ListaResumidaSMPs);
}

void RetornoInserePontoSMP::fields(net::SoapFields& f)
{
    RetornoMensagemModelo::fields(f);
}

void FinalizaSMPModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::C));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void RetornoFinalizaSMP::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("SMPFinalizada", Opt, SMPFinalizada);
}

void BuscaTiposCargaModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::C));
    f.field("TipoCarga", Opt, TipoCarga);
}

void TipoCargaModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("IdTipoCarga", Opt, IdTipoCarga);
    f.field("TipoCarga", Opt, TipoCarga);
}

void RetornoBuscaTiposCarga::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("TiposCarga", Opt, TiposCarga);
}

void BuscaTipoCargaModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::C));
    f.field("TipoCarga", Opt, TipoCarga);
}

void RetornoBuscaTipoCarga::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("TipoCarga", Opt, TipoCarga);
}

void FiltroBuscaSMPPlanoViagem::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::F));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void BuscaSMPPlanoViagemModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::C));
    f.field("BuscaSMPPlanoViagem", Opt, BuscaSMPPlanoViagem);
}

void SMPPlanoViagemPontoInteresseModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("Cidade", Opt, Cidade);
    f.field("Endereco", Opt, Endereco);
    f.field("Identificador", Opt, Identificador);
    f.field("Tipo", Opt, Tipo);
    f.field("UF", Opt, UF);
}

void SMPPlanoViagemModeloIntegracao::fields(net::SoapFields& f)
{
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("DescricaoRota", Opt, DescricaoRota);
    f.field("DocumentoControle", Opt, DocumentoControle);
    f.field("Embarcador", Opt, Embarcador);
    f.field("LocalizacaoDestino", Opt, LocalizacaoDestino);
    f.field("LocalizacaoOrigem", Opt, LocalizacaoOrigem);
    f.field("Motoristas", Opt, Motoristas);
    f.field("NumeroSMP", Opt, NumeroSMP);
    f.field("ObservacaoSMP", Opt, ObservacaoSMP);
    f.field("OrientacoesGerais", Opt, OrientacoesGerais);
    f.field("Pontos", Opt, Pontos);
    f.field("PontosInteresse", Opt, PontosInteresse);
    f.field("PrevisaoChegada", Opt, PrevisaoChegada);
    f.field("PrevisaoInicio", Opt, PrevisaoInicio);
    f.field("TipoOperacao", Opt, TipoOperacao);
    f.field("Transportador", Opt, Transportador);
    f.field("Veiculos", Opt, Veiculos);
}

void RetornoBuscaSMPPlanoViagem::fields(net::SoapFields& f)
{
    RetornoModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("ListaSMPPlanoViagem", Opt, ListaSMPPlanoViagem);
}

void PreSMPCarregamentoModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("CNPJEmbarcador", Opt, CNPJEmbarcador);
    f.field("CNPJTransportadora", Opt, CNPJTransportadora);
    f.field("DataInicioCarregamento", Opt, DataInicioCarregamento);
    f.field("DocumentoControle", Opt, DocumentoControle);
    f.field("IdTipoOperacao", Opt, IdTipoOperacao);
    f.field("NumeroSMP", Opt, NumeroSMP);
    f.field("Pontos", Opt, Pontos);
    f.field("Veiculos", Opt, Veiculos);
}

void RetornoAtualizaPreSMPCarregamento::fields(net::SoapFields& f)
{
    RetornoMensagemModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void SMPPontoReprogramacaoModeloIntegracao::fields(net::SoapFields& f)
{
    SMPPontoModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("StatusPonto", Opt, StatusPonto);
}

void ReprogramaSMPModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::M));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("NomeRota", Opt, NomeRota);
    f.field("NumeroSMP", Opt, NumeroSMP);
    f.field("Pontos", Opt, Pontos);
}

void RetornoReprogramaSMP::fields(net::SoapFields& f)
{
    RetornoMensagemModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::R));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("IdSMP", Opt, IdSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}

void PreSMPVeiculoModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::P));
    f.field("ANTT", Opt, ANTT);
    f.field("Altura", Opt, Altura);
    f.field("AnoFabricacao", Opt, AnoFabricacao);
    f.field("AnoModelo", Opt, AnoModelo);
    f.field("Autonomo", Opt, Autonomo);
    f.field("Capacidade", Opt, Capacidade);
    f.field("Chassi", Opt, Chassi);
    f.field("Emblemado", Opt, Emblemado);
    f.field("EmitenteCNPJ", Opt, EmitenteCNPJ);
    f.field("Frota", Opt, Frota);
    f.field("IdCor", Opt, IdCor);
    f.field("IdPerfil", Opt, IdPerfil);
    f.field("IdTipoClassificacao", Opt, IdTipoClassificacao);
    f.field("IdTipoCombustivel", Opt, IdTipoCombustivel);
    f.field("IdTipoFaturamento", Opt, IdTipoFaturamento);
    f.field("Largura", Opt, Largura);
    f.field("Marca", Opt, Marca);
    f.field("Modelo", Opt, Modelo);
    f.field("Observacao", Opt, Observacao);
    f.field("Placa", Opt, Placa);
    f.field("Profundidade", Opt, Profundidade);
    f.field("Renavam", Opt, Renavam);
    f.field("TipoVeiculo", Opt, TipoVeiculo);
}

void PreSMPRastreadorModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::P));
    f.field("EmitenteCNPJ", Opt, EmitenteCNPJ);
    f.field("EquipamentoMovel", Opt, EquipamentoMovel);
    f.field("IdFabricante", Opt, IdFabricante);
    f.field("IdTipoComunicacao", Opt, IdTipoComunicacao);
    f.field("Numero", Opt, Numero);
}

void PreSMPMotoristaModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::P));
    f.field("IdTipoDocumento", Opt, IdTipoDocumento);
    f.field("IdTipoMotorista", Opt, IdTipoMotorista);
    f.field("Nome", Opt, Nome);
    f.field("NumeroDocumento", Opt, NumeroDocumento);
    f.field("Sobrenome", Opt, Sobrenome);
}

void PreSMPPontoCargaModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::P));
    f.field("CNPJRemetente", Opt, CNPJRemetente);
    f.field("Projeto", Opt, Projeto);
    f.field("TipoCarga", Opt, TipoCarga);
    f.field("ValorCarga", Opt, ValorCarga);
}

void PreSMPPontoModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::P));
    f.field("Apelido", Opt, Apelido);
    f.field("ApelidoRota", Opt, ApelidoRota);
    f.field("CEP", Opt, CEP);
    f.field("CNPJ", Opt, CNPJ);
    f.field("Cargas", Opt, Cargas);
    f.field("Cidade", Opt, Cidade);
    f.field("CodigoIBGECidade", Opt, CodigoIBGECidade);
    f.field("Coordenadas", Opt, Coordenadas);
    f.field("Endereco", Opt, Endereco);
    f.field("Estado", Opt, Estado);
    f.field("IdTipoPontoSMP", Opt, IdTipoPontoSMP);
    f.field("Identificador", Opt, Identificador);
    f.field("JanelaFinal", Opt, JanelaFinal);
    f.field("JanelaInicial", Opt, JanelaInicial);
    f.field("NomeRota", Opt, NomeRota);
    f.field("Pais", Opt, Pais);
    f.field("PrevisaoChegada", Opt, PrevisaoChegada);
    f.field("Raio", Opt, Raio);
    f.field("Telefone", Opt, Telefone);
    f.field("TempoPermanencia", Opt, TempoPermanencia);
}

void PreSMPModeloIntegracao::fields(net::SoapFields& f)
{
    BaseModeloIntegracao::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::P));
    f.field("CNPJEmbarcador", Opt, CNPJEmbarcador);
    f.field("CNPJTransportadora", Opt, CNPJTransportadora);
    f.field("DataInicioViagem", Opt, DataInicioViagem);
    f.field("DocumentoControle", Opt, DocumentoControle);
    f.field("IdTipoOperacao", Opt, IdTipoOperacao);
    f.field("Motoristas", Opt, Motoristas);
    f.field("NomeRota", Opt, NomeRota);
    f.field("Observacao", Opt, Observacao);
    f.field("Pontos", Opt, Pontos);
    f.field("Rastreadores", Opt, Rastreadores);
    f.field("Veiculos", Opt, Veiculos);
}

void RetornoInserePreSMP::fields(net::SoapFields& f)
{
    RetornoMensagemModelo::fields(f);
    f.inNamespace(NamespaceSMP(TNamespaceSMP::NR));
    f.field("AnoSMP", Opt, AnoSMP);
    f.field("NumeroSMP", Opt, NumeroSMP);
}
} // namespace ismp
