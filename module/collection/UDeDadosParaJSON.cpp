#include "module/collection/UDeDadosParaJSON.h"

#include <initializer_list>

TDeDadosParaJSON::TDeDadosParaJSON(const QString& NomeColunaDataSet, const QString& NomeColunaAPI,
                                   TJSONTipoCampo TipoDoCampoJSON)
    : m_nomeColunaDataSet(NomeColunaDataSet)
    , m_nomeColunaAPI(NomeColunaAPI)
    , m_tipoDoCampoJSON(TipoDoCampoJSON)
{
}

namespace udedadosparajson {

struct Item {
    const char* coluna; // nullptr: no data set has it
    const char* campo;
    TJSONTipoCampo tipo = TJSONTipoCampo::tpString;
};

std::vector<TDeDadosParaJSON> Monta(std::initializer_list<Item> itens)
{
    std::vector<TDeDadosParaJSON> lista;
    lista.reserve(itens.size());
    for (const Item& i : itens)
        lista.emplace_back(i.coluna ? QString::fromLatin1(i.coluna) : QString(), QString::fromLatin1(i.campo),
                           i.tipo);
    return lista;
}

} // namespace udedadosparajson

const std::vector<TDeDadosParaJSON>& ListaCamposBoleto()
{
    using T = TJSONTipoCampo;
    static const std::vector<TDeDadosParaJSON> lista = udedadosparajson::Monta({
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento"},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco"},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
        {"EMAIL_FINANCEIRO", "SacadoEmail"},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"},
        {"BAIRRO", "SacadoEnderecoBairro"},
        {"CEP", "SacadoEnderecoCep"},
        {"CIDADE", "SacadoEnderecoCidade"},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
        {"ENDERECO", "SacadoEnderecoLogradouro"},
        {"SacadoEnderecoPais", "SacadoEnderecoPais"},
        {"UF", "SacadoEnderecoUf"},
        {"NOME_CLIENTE", "SacadoNome"},
        {"SacadoTelefone", "SacadoTelefone"},
        {"SacadoCelular", "SacadoCelular"},
        {"DATA_EMISSAO", "TituloDataEmissao"},
        {"DATA_VENCIMENTO", "TituloDataVencimento"},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero"},
        {"NUMERO_TITULO", "TituloNumeroDocumento"},
        {"VALOR", "TituloValor", T::tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite"},
        {"TituloDocEspecie", "TituloDocEspecie"},
        {nullptr, "TituloCodDesconto"},
        {"DATA_DESCONTO", "TituloDataDesconto"},
        {"DESCONTO", "TituloValorDescontoTaxa"},
        {nullptr, "TituloCodDesconto2"},
        {nullptr, "TituloDataDesconto2"},
        {nullptr, "TituloValorDescontoTaxa2"},
        {nullptr, "TituloCodigoJuros"},
        {nullptr, "TituloDataJuros"},
        {nullptr, "TituloValorJuros"},
        {"TituloCodigoMulta", "TituloCodigoMulta"},
        {"TituloDataMulta", "TituloDataMulta"},
        {"MULTA", "TituloValorMultaTaxa"},
        {"CODIGO_PROTESTO", "titulocodprotesto"},
        {"DIAS_PROTESTO", "TituloPrazoProtesto"},
        {nullptr, "TituloCodBaixaDevolucao"},
        {nullptr, "TituloPrazoBaixa"},
        {nullptr, "TituloSacadorAvalista"},
        {nullptr, "TituloSacadorAvalistaEndereco"},
        {nullptr, "TituloSacadorAvalistaCidade"},
        {nullptr, "TituloSacadorAvalistaCEP"},
        {nullptr, "TituloSacadorAvalistaUF"},
        {nullptr, "TituloInscricaoSacadorAvalista"},
        {nullptr, "TituloEmissaoBoleto"},
        {nullptr, "TituloCategoria"},
        {nullptr, "TituloPostagemBoleto"},
        {nullptr, "TituloCodEmissaoBloqueto"},
        {nullptr, "TituloOutrosAcrescimos"},
        {nullptr, "TituloInformacoesAdicionais"},
        {nullptr, "TituloInstrucoes"},
        {nullptr, "TituloParcela"},
        {nullptr, "TituloVariacaoCarteira"},
        {nullptr, "TituloCodigoReferencia"},
        {nullptr, "TituloTipoCobranca"},
        {"hibrido", "hibrido", T::tpBoolean},
    });
    return lista;
}

const std::vector<TDeDadosParaJSON>& ListaCamposImpressao()
{
    static const std::vector<TDeDadosParaJSON> lista =
        udedadosparajson::Monta({{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", TJSONTipoCampo::tpInteger}});
    return lista;
}
