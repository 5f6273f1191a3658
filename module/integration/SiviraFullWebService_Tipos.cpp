/*
 * Gives each record declared in SiviraFullWebService_Tipos.h its fields() body, which walks the
 * members and hands them to a net::SoapFields one at a time with a name and a form. The call order
 * is the member order of the message, so it is part of the contract and not a matter of style.
 * Records nest through list and child members: a parent passes the container as one field, and the
 * contained type describes itself in its own fields(). The bodies repeat by hand what the header's
 * member lists say, so a change to name, form or position has to be made in both places.
 */
#include "module/integration/SiviraFullWebService_Tipos.h"

namespace sivirafull {

namespace {
// The forms follow the member types throughout these bodies. Req goes with numbers, dates and
// booleans, which hold some value even when nobody has set them.
constexpr net::SoapForm Req = net::SoapForm::Required;
// Opt goes with text, lists and child records. In XML Schema terms an optional element may be left
// out of the message altogether.
constexpr net::SoapForm Opt = net::SoapForm::Optional;
// Nil goes with decimals, dates and integers that may have no value. In XML Schema a nillable
// element can be present and still be marked as empty, which is not the same as being absent, so
// Opt is no substitute for it.
constexpr net::SoapForm Nil = net::SoapForm::Nillable;
} // namespace

// The 24 calls stand in the order of SIVIRA_TABLE1. The texts are optional and the four dates are
// required, so a new member takes its form from its type and its position from the header list.
void Table1::fields(net::SoapFields& f)
{
    f.field("CDMONIT", Opt, CDMONIT);
    f.field("CDPROGRAMACAO", Opt, CDPROGRAMACAO);
    f.field("NRPLACA", Opt, NRPLACA);
    f.field("CARRETA1", Opt, CARRETA1);
    f.field("NRCPFMOT", Opt, NRCPFMOT);
    f.field("DSMOT", Opt, DSMOT);
    f.field("FLSITUACAO", Opt, FLSITUACAO);
    f.field("DSFLSITUACAO", Opt, DSFLSITUACAO);
    f.field("CDCIDORIG", Opt, CDCIDORIG);
    f.field("DSNOMECIDORIG", Opt, DSNOMECIDORIG);
    f.field("CDCIDDEST", Opt, CDCIDDEST);
    f.field("DSNOMECIDDEST", Opt, DSNOMECIDDEST);
    f.field("NRCONTROLEPROGRAMACAO1", Opt, NRCONTROLEPROGRAMACAO1);
    f.field("NRCONTROLEPROGRAMACAO2", Opt, NRCONTROLEPROGRAMACAO2);
    f.field("NRCONTROLEPROGRAMACAO3", Opt, NRCONTROLEPROGRAMACAO3);
    f.field("NRCONTROLEPROGRAMACAO4", Opt, NRCONTROLEPROGRAMACAO4);
    // The numbering steps from 4 to 6 in the header list as well. There is no member with 5 to
    // pass here.
    f.field("NRCONTROLEPROGRAMACAO6", Opt, NRCONTROLEPROGRAMACAO6);
    // First of the required dates, in 18th place between optional texts. The other three are 21st
    // to 23rd; grouping the four together would change the element order.
    f.field("DTINCL", Req, DTINCL);
    f.field("CARACTERISTICAVEICULO", Opt, CARACTERISTICAVEICULO);
    f.field("DSNOMEDESTINATARIO", Opt, DSNOMEDESTINATARIO);
    f.field("DTPREVORIG", Req, DTPREVORIG);
    f.field("DTPREVCHEGADA", Req, DTPREVCHEGADA);
    f.field("DTULTPOS", Req, DTULTPOS);
    f.field("PROGRAMADORINCLUSAO", Opt, PROGRAMADORINCLUSAO);
}

// Middle level of the reservation reply: the result record holds this one as a child, and this one
// holds the Table1 rows. The list is passed as a single field whatever its number of rows.
void sgrRetornaReservasCliente::fields(net::SoapFields& f)
{
    // The field is named Table while its element type is Table1. The string is the name used in
    // the message, so it must not be changed to match the C++ class.
    f.field("Table", Opt, Table);
}

// Outermost level of the reservation reply. The class name ends in Result2, but the header gives
// it the XML type name sgrRetornaReservasClienteResult.
void sgrRetornaReservasClienteResult2::fields(net::SoapFields& f)
{
    // Inside this class the name means the member, a SoapChild, and not the record class of the
    // same name.
    f.field("sgrRetornaReservasCliente", Opt, sgrRetornaReservasCliente);
}

void ReturnDataset::fields(net::SoapFields& f)
{
    // Passed as plain text, so the document inside it is not broken down into fields of its own.
    f.field("schema", Opt, schema);
}

// Same three fields, forms and order as sgrEditarProgramacaoResult. The two differ in the C++ type
// of the child, ReturnDataset here and ReturnDataset2 there, so a change to the reply's shape
// usually concerns both bodies.
void sgrAdicionarProgramacaoResult::fields(net::SoapFields& f)
{
    f.field("ReturnID", Req, ReturnID);
    f.field("ReturnDescription", Opt, ReturnDescription);
    f.field("ReturnDataset", Opt, ReturnDataset);
}

// This result has a shape of its own: a required code and an optional message, with no dataset,
// under names other than the ReturnID and ReturnDescription of the add and edit results.
void sgrCancelaProgramacaoResult2::fields(net::SoapFields& f)
{
    f.field("Codigo", Req, Codigo);
    f.field("Mensagem", Opt, Mensagem);
}

void sgrEditarProgramacaoResult::fields(net::SoapFields& f)
{
    f.field("ReturnID", Req, ReturnID);
    f.field("ReturnDescription", Opt, ReturnDescription);
    // The child is a ReturnDataset2, which adds nothing to ReturnDataset, so it is described by
    // ReturnDataset::fields() through inheritance.
    f.field("ReturnDataset", Opt, ReturnDataset);
}

// Element type of the destinatarios list in programacao. Its expected arrival date is required for
// each entry, while the product value may be null.
void DestinatarioProgramacao::fields(net::SoapFields& f)
{
    f.field("nrCGCCPFLocalDescarga", Opt, nrCGCCPFLocalDescarga);
    f.field("dsCliDestino", Opt, dsCliDestino);
    f.field("cdCidDestino", Opt, cdCidDestino);
    f.field("dtPrevChegada", Req, dtPrevChegada);
    f.field("cdProdutoDestinatario", Opt, cdProdutoDestinatario);
    // The only nillable field of this record. A missing value can thus be told from a value of 0,
    // which a required decimal could not express.
    f.field("vlProdutoDestinatario", Nil, vlProdutoDestinatario);
    f.field("nrControleProgramacao1", Opt, nrControleProgramacao1);
    f.field("Observacao", Opt, Observacao);
    f.field("flTrocaNota", Opt, flTrocaNota);
}

void programacao::fields(net::SoapFields& f)
{
    f.field("nrProgramacao", Opt, nrProgramacao);
    f.field("cdProduto", Opt, cdProduto);
    f.field("vlPeso", Nil, vlPeso);
    f.field("cdTipoCarga", Opt, cdTipoCarga);
    f.field("nrCGCCPFLocalCarregamento", Opt, nrCGCCPFLocalCarregamento);
    f.field("dtPrevIniCarreg", Req, dtPrevIniCarreg);
    f.field("dtPrevFimCarreg", Req, dtPrevFimCarreg);
    // Required here, unlike DataConfirmacao of ViagemPlanejada, which is nillable. The two
    // confirmation dates cannot be handled by the same rule.
    f.field("dtConfirmacao", Req, dtConfirmacao);
    // One field for the whole list; each entry is laid out by DestinatarioProgramacao::fields().
    f.field("destinatarios", Opt, destinatarios);
}

// Twelve fields: six of the item itself, then the six of SIVIRA_ANOMALIA_DADOS. The header shares
// that group through a macro, but here it is written out, so a change to the group has to be
// repeated in this body and in Anomalia::fields().
void ItemAnomalia::fields(net::SoapFields& f)
{
    f.field("Codigo", Opt, Codigo);
    f.field("QtdeDevolvida", Nil, QtdeDevolvida);
    f.field("PesoBrutoDevolvido", Nil, PesoBrutoDevolvido);
    f.field("PesoLiquidoDevolvido", Nil, PesoLiquidoDevolvido);
    f.field("NFDevolucao", Opt, NFDevolucao);
    f.field("SerieNFDevolucao", Opt, SerieNFDevolucao);
    // Start of the shared group, which runs to Area and takes places 7 to 12 in this record. In
    // Anomalia the same six fields take places 3 to 8.
    f.field("CodigoMotivo", Opt, CodigoMotivo);
    f.field("Motivo", Opt, Motivo);
    f.field("IdSetor", Req, IdSetor);
    f.field("Setor", Opt, Setor);
    f.field("IdArea", Req, IdArea);
    f.field("Area", Opt, Area);
}

// The 21 fields are two of its own, the six shared ones, then thirteen more. The reason, sector
// and area therefore exist twice in a message: once for the anomaly and once for each returned
// item.
void Anomalia::fields(net::SoapFields& f)
{
    f.field("TipoRetorno", Req, TipoRetorno);
    f.field("SenhaControle", Opt, SenhaControle);
    f.field("CodigoMotivo", Opt, CodigoMotivo);
    f.field("Motivo", Opt, Motivo);
    f.field("IdSetor", Req, IdSetor);
    f.field("Setor", Opt, Setor);
    f.field("IdArea", Req, IdArea);
    f.field("Area", Opt, Area);
    f.field("Observacao", Opt, Observacao);
    f.field("IdUsuario", Req, IdUsuario);
    f.field("IdOperador", Req, IdOperador);
    f.field("LoginUsuario", Opt, LoginUsuario);
    f.field("Operador", Opt, Operador);
    f.field("NumeroViagem", Opt, NumeroViagem);
    f.field("CNPJUnidade", Opt, CNPJUnidade);
    f.field("NumeroNF", Opt, NumeroNF);
    f.field("SerieNF", Opt, SerieNF);
    f.field("Placa", Opt, Placa);
    f.field("IdViagem", Req, IdViagem);
    f.field("DevolucaoContabil", Req, DevolucaoContabil);
    // Holds ItemAnomalia entries. RetornoDevolucao has a list of the same name whose entries are
    // ItemDevolucao, so the two lists are not interchangeable.
    f.field("ItensDevolvidos", Opt, ItensDevolvidos);
}

// Element type of RoteiroViagem's Coordenadas. All three fields are required, so a point has no
// way here to leave out a coordinate.
void CoordenadaRoteiro::fields(net::SoapFields& f)
{
    f.field("Latitude", Req, Latitude);
    f.field("Longitude", Req, Longitude);
    f.field("Orderm", Req, Orderm);
}

// The six measures are required decimals, so none of them can be reported as missing; a 0 reads as
// a measured 0.
void Indicadores::fields(net::SoapFields& f)
{
    f.field("TripId", Req, TripId);
    f.field("EfetividadeNF", Req, EfetividadeNF);
    f.field("Devolucao", Req, Devolucao);
    f.field("Reentrega", Req, Reentrega);
    f.field("ViagensAprovadasFrio", Req, ViagensAprovadasFrio);
    f.field("Homologacao", Req, Homologacao);
    f.field("Largada", Req, Largada);
    f.field("Motivo", Opt, Motivo);
}

void RoteiroViagem::fields(net::SoapFields& f)
{
    f.field("Identificador", Opt, Identificador);
    f.field("Placa", Opt, Placa);
    f.field("Coordenadas", Opt, Coordenadas);
    f.field("Observacoes", Opt, Observacoes);
}

// Fourteen fields, with the five of SIVIRA_PLANEJAMENTO_DADOS written out in places 5 to 9, from
// PesoTotal to QtdCaixas. ViagemPlanejada repeats the same five in places 7 to 11.
void EntregaPlanejada::fields(net::SoapFields& f)
{
    f.field("Id", Req, Id);
    f.field("DataCriacao", Req, DataCriacao);
    f.field("CodigoCliente", Opt, CodigoCliente);
    f.field("IdReferencia", Req, IdReferencia);
    f.field("PesoTotal", Req, PesoTotal);
    f.field("PesoLiquidoTotal", Req, PesoLiquidoTotal);
    f.field("CubagemTotal", Req, CubagemTotal);
    f.field("ValorTotal", Req, ValorTotal);
    f.field("QtdCaixas", Req, QtdCaixas);
    f.field("Sequencia", Req, Sequencia);
    f.field("Observacoes", Opt, Observacoes);
    f.field("Status", Req, Status);
    f.field("EstimativaInicio", Req, EstimativaInicio);
    f.field("EstimativaFim", Req, EstimativaFim);
}

// Twenty-four fields: six, the five shared totals, then thirteen. The totals are fields of the
// trip in their own right; nothing here adds them up from the deliveries in Entregas.
void ViagemPlanejada::fields(net::SoapFields& f)
{
    f.field("Id", Req, Id);
    f.field("Identificador", Opt, Identificador);
    f.field("DataCriacao", Req, DataCriacao);
    f.field("DataEstimada", Req, DataEstimada);
    f.field("CodigoRota", Opt, CodigoRota);
    f.field("IdVeiculo", Req, IdVeiculo);
    f.field("PesoTotal", Req, PesoTotal);
    f.field("PesoLiquidoTotal", Req, PesoLiquidoTotal);
    f.field("CubagemTotal", Req, CubagemTotal);
    f.field("ValorTotal", Req, ValorTotal);
    f.field("QtdCaixas", Req, QtdCaixas);
    f.field("QtdEntregas", Req, QtdEntregas);
    f.field("DataConfirmacao", Nil, DataConfirmacao);
    f.field("Observacoes", Opt, Observacoes);
    // This and the next three ids are nillable, while Id and IdVeiculo above are required. A trip
    // may thus come without a shipper, unit, cooperative or carrier id.
    f.field("IdEmbarcador", Nil, IdEmbarcador);
    f.field("IdUnidade", Nil, IdUnidade);
    f.field("IdCooperativa", Nil, IdCooperativa);
    f.field("IdTransportadora", Nil, IdTransportadora);
    f.field("Status", Req, Status);
    f.field("Placa", Opt, Placa);
    f.field("CNPJUnidade", Opt, CNPJUnidade);
    f.field("OrdemEmbarque", Opt, OrdemEmbarque);
    f.field("Doca", Opt, Doca);
    // The entries are EntregaPlanejada, not the Entrega that Viagem carries in its own list named
    // Entregas.
    f.field("Entregas", Opt, Entregas);
}

void StatusVeiculo2::fields(net::SoapFields& f)
{
    f.field("Placa", Opt, Placa);
    // Status is text in this record and the number is in CodigoStatus. In EntregaPlanejada,
    // ViagemPlanejada and Produto the field named Status is itself the integer.
    f.field("Status", Opt, Status);
    f.field("CodigoStatus", Req, CodigoStatus);
}

void NotaEntregue::fields(net::SoapFields& f)
{
    f.field("Identificador", Opt, Identificador);
    f.field("IdViagem", Req, IdViagem);
    f.field("Placa", Opt, Placa);
    // A text member, not the NotaFiscal record that Entrega lists. Inside this class the plain
    // name refers to the member.
    f.field("NotaFiscal", Opt, NotaFiscal);
    // An integer here, while Anomalia carries its SerieNF as text, so the two need a conversion
    // before they can be compared.
    f.field("Serie", Req, Serie);
    f.field("InicioEntrega", Req, InicioEntrega);
    f.field("ConclusaoEntrega", Req, ConclusaoEntrega);
    f.field("EntregaManual", Req, EntregaManual);
    f.field("IdOperador", Req, IdOperador);
    f.field("Operador", Opt, Operador);
}

void Pessoa::fields(net::SoapFields& f)
{
    f.field("Cargo", Opt, Cargo);
    f.field("Celular", Opt, Celular);
    f.field("Codigo", Opt, Codigo);
    f.field("Email", Opt, Email);
    f.field("Fone", Opt, Fone);
    f.field("Nome", Opt, Nome);
}

// The five nillable fields are all dates, and TempoServico and Ativo are the required ones. A
// driver can therefore have no dismissal date, but cannot leave the active flag open.
void Motorista::fields(net::SoapFields& f)
{
    f.field("Apelido", Opt, Apelido);
    f.field("Nome", Opt, Nome);
    f.field("Endereco", Opt, Endereco);
    f.field("Complemento", Opt, Complemento);
    // XML element names are case-sensitive: this record and Cliente use Cep, while Transportadora
    // uses CEP. Each string has to keep the spelling of its own record.
    f.field("Cep", Opt, Cep);
    f.field("Cidade", Opt, Cidade);
    f.field("Estado", Opt, Estado);
    f.field("RG", Opt, RG);
    f.field("CPF", Opt, CPF);
    f.field("CNH", Opt, CNH);
    f.field("Categoria", Opt, Categoria);
    f.field("TelefoneCasa", Opt, TelefoneCasa);
    f.field("Celular", Opt, Celular);
    f.field("Email", Opt, Email);
    f.field("DataAdmissao", Nil, DataAdmissao);
    f.field("DataDemissao", Nil, DataDemissao);
    f.field("Ativo", Req, Ativo);
    f.field("LicencaMotoristaVencimento", Nil, LicencaMotoristaVencimento);
    f.field("DataLicenca", Nil, DataLicenca);
    f.field("NomePai", Opt, NomePai);
    f.field("NomeMae", Opt, NomeMae);
    f.field("TempoServico", Req, TempoServico);
    f.field("DataValidadeCNH", Nil, DataValidadeCNH);
    f.field("TelefoneTrabalho", Opt, TelefoneTrabalho);
}

// Close to ItemAnomalia but not the same: it adds the returned value and volume and has no reason,
// sector or area. Here the reason is given once, in the enclosing RetornoDevolucao.
void ItemDevolucao::fields(net::SoapFields& f)
{
    f.field("Codigo", Opt, Codigo);
    f.field("QtdeDevolvida", Nil, QtdeDevolvida);
    f.field("ValorDevolvido", Nil, ValorDevolvido);
    f.field("PesoBrutoDevolvido", Nil, PesoBrutoDevolvido);
    f.field("PesoLiquidoDevolvido", Nil, PesoLiquidoDevolvido);
    f.field("CubagemDevolida", Nil, CubagemDevolida);
    f.field("NFDevolucao", Opt, NFDevolucao);
    f.field("SerieNFDevolucao", Opt, SerieNFDevolucao);
}

// Overlaps with Anomalia in its field names but is a shorter record with its own order; for
// instance it has no SerieNF between NumeroNF and Placa. Neither body can stand in for the other.
void RetornoDevolucao::fields(net::SoapFields& f)
{
    f.field("TipoRetorno", Req, TipoRetorno);
    f.field("SenhaControle", Opt, SenhaControle);
    f.field("CodigoMotivo", Opt, CodigoMotivo);
    f.field("Motivo", Opt, Motivo);
    f.field("NumeroViagem", Opt, NumeroViagem);
    f.field("CNPJUnidade", Opt, CNPJUnidade);
    f.field("NumeroNF", Opt, NumeroNF);
    f.field("Placa", Opt, Placa);
    f.field("IdViagem", Req, IdViagem);
    f.field("ItensDevolvidos", Opt, ItensDevolvidos);
}

// The two coordinates come first and are the only required fields, so an entry without a known
// position still carries numbers in them.
void Cliente::fields(net::SoapFields& f)
{
    f.field("Latitude", Req, Latitude);
    f.field("Longitude", Req, Longitude);
    f.field("Nome", Opt, Nome);
    f.field("Cidade", Opt, Cidade);
    f.field("Codigo", Opt, Codigo);
    f.field("Endereco", Opt, Endereco);
    f.field("Email", Opt, Email);
    f.field("Telefone", Opt, Telefone);
    f.field("Cep", Opt, Cep);
    f.field("Bairro", Opt, Bairro);
}

void Transportadora::fields(net::SoapFields& f)
{
    f.field("Nome", Opt, Nome);
    f.field("NomeFantasia", Opt, NomeFantasia);
    f.field("CNPJ", Opt, CNPJ);
    f.field("Endereco", Opt, Endereco);
    f.field("Complemento", Opt, Complemento);
    f.field("CEP", Opt, CEP);
    f.field("Cidade", Opt, Cidade);
    f.field("Estado", Opt, Estado);
    f.field("Fone", Opt, Fone);
    f.field("Fax", Opt, Fax);
    f.field("Celular", Opt, Celular);
    f.field("Fone2", Opt, Fone2);
    f.field("Email", Opt, Email);
    f.field("Skype", Opt, Skype);
    f.field("Email2", Opt, Email2);
    f.field("EmailsPanico", Opt, EmailsPanico);
    f.field("Observacoes", Opt, Observacoes);
    f.field("Website", Opt, Website);
    // This flag and the next are booleans. Unidade in Produto is text, so the same field name has
    // a different type there.
    f.field("Unidade", Req, Unidade);
    f.field("Cooperativa", Req, Cooperativa);
}

void Produto::fields(net::SoapFields& f)
{
    f.field("Codigo", Opt, Codigo);
    f.field("Descricao", Opt, Descricao);
    // Weight, volume and value are nillable, so a product can be listed without them; Status is
    // the one required field.
    f.field("Peso", Nil, Peso);
    f.field("Cubagem", Nil, Cubagem);
    f.field("Valor", Nil, Valor);
    f.field("Unidade", Opt, Unidade);
    f.field("Status", Req, Status);
}

} // namespace sivirafull
