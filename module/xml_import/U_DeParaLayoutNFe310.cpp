#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/xml/Node.h"

xml::Node TDeParaLayoutSegundaGeracao::Informacoes(const xml::Node& raiz) const
{
    return m_base->Informacoes(raiz);
}

// The second generation's rules (the form of NF-e 3.10 and CT-e 2.00).
TRegrasGeracao TDeParaLayoutSegundaGeracao::Regras() const
{
    TRegrasGeracao r;
    r.LeICMSNFe = leGrupoICMSNFe310;
    r.ComplementosItem = false;
    r.RegraAusenteContinua = true;
    r.MensagensCampos = true;
    r.RegraCFOPPorDigito = true;
    r.GruposCategoria = false;
    r.Adiantamentos = false;
    r.OrdensDosItens = true;
    r.ItensTodosOuNenhum = true;
    r.LarguraNumeroDuplicata = 7;
    r.LarguraDescricao = 40;
    r.GravacaoComAvisos = true;
    r.VerificaVinculosAntesDeGravar = false;
    r.CFOPParaQuatroDigitos = true;
    r.CustosLoteEFrete = false;
    r.ServicoPorEspecie = true;
    r.FechaEConfirmaNota = false;
    r.CustoMedioAoGravar = true;
    r.CreditoPorSituacao = true;
    r.CriterioAprovacaoAoRegerar = true;
    r.LocalTituloPorParametros = true;
    r.DistribuicaoComST = false;
    r.QuantidadeEstoquePorCategoria = true;
    r.ImpostoAutomaticoPelaDataEntrada = false;
    r.FornecedorUnicoPorCnpj = true;
    r.ListasPorCodigo = true;
    return r;
}

// NF-e 3.10 keeps the 4.00 elements the mapping reads: header, volumes,
// duplicates and items are the current layout's; the rules are its own and
// it refers to no documents.
namespace layout_nfe310 {

class TLayoutNFe310 : public TDeParaLayoutSegundaGeracao {
public:
    TLayoutNFe310()
        : TDeParaLayoutSegundaGeracao(LayoutNFe400())
    {
    }
    void CarregaDocumentosReferenciados(const xml::Node&, TDeParaMotor&) const override {}
};

} // namespace layout_nfe310

std::unique_ptr<TDeParaLayout> LayoutNFe310()
{
    return std::make_unique<layout_nfe310::TLayoutNFe310>();
}
