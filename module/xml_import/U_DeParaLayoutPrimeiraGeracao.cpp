#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/xml/Node.h"

// The first generation's rules (the form of NF-e 2.00 and CT-e 1.04): the
// second generation's, without automatic taxes and without the document
// prefix in its messages, with its own CFOP check, CT-e IPI default and save.
TRegrasGeracao TDeParaLayoutPrimeiraGeracao::Regras() const
{
    TRegrasGeracao r = TDeParaLayoutSegundaGeracao::Regras();
    r.LeICMSNFe = leGrupoICMSNFe200;
    r.ImpostoEntradaAutomatico = false;
    r.PrefixoDocumento = false;
    r.RegraCFOPPorDigito = false;
    r.CFOPPorTipoNatureza = true;
    r.IpiCTeSemParametro053 = true;
    // A lookup stopped midway keeps the rows read; the category is taken.
    r.ItensTodosOuNenhum = false;
    // The order list is the user's, never the items' xPed.
    r.OrdensDosItens = false;
    r.ErroGravacaoInalterado = true;
    r.CFOPParaQuatroDigitos = false;
    r.CamposParaPorColuna = true;
    r.TitulosContraItens = true;
    r.QuantidadePorComplemento = true;
    r.ImpostosComoDocumento = true;
    r.CreditoPorSituacao = true;
    r.CustosDasOrdensAoGravar = true;
    r.TributacaoAposItens = true;
    r.CaixasTransferencia = false;
    r.AvisoAplicacaoDireta = true;
    // The stock quantity is the converted one.
    r.QuantidadeEstoquePorCategoria = false;
    r.CustoMedioAoGravar = false;
    r.CustoMedioAposGravar = true;
    return r;
}

namespace layout_primeira_geracao {

static rtl::Variant Vencimento(const QString& texto)
{
    double dia = 0;
    return rtl::TryStrToDate(TDeParaMotor::DataXml(texto), dia) ? rtl::Variant::fromDateTime(dia) : rtl::Null;
}

// NF-e 2.00: the 3.10 elements, the issuer by its CNPJ alone and the IPI of
// the header the document total's.
class TLayoutNFe200 : public TDeParaLayoutPrimeiraGeracao {
public:
    TLayoutNFe200()
        : TDeParaLayoutPrimeiraGeracao(LayoutNFe310())
    {
    }
    QString CNPJEmitente(const xml::Node& inf) const override { return inf.textAt("emit/CNPJ"); }
    void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const override
    {
        TDeParaLayoutPrimeiraGeracao::LeCabecalho(inf, m);
        m.ValorIPI = m.ValorIPINota;
        // The 2.00 layout states its emission date in dEmi (dhEmi came
        // with 3.10).
        if (inf.textAt("ide/dhEmi").isEmpty())
            m.DataEmissao = TDeParaMotor::DataXml(inf.textAt("ide/dEmi"));
    }
    // Every duplicate is a title of its stated value: one without vDup
    // stops the loading with the conversion error, after the earlier ones.
    void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double) const override
    {
        for (xml::Node dup = inf.child("cobr").child("dup"); dup; dup = dup.nextSibling("dup")) {
            const QString valor = dup.child("vDup").text();
            m.AdicionaTitulo(valor.isEmpty() ? rtl::Variant(rtl::StrToFloat(valor))
                                             : TDeParaMotor::NumeroXml(valor),
                             dup.child("nDup").text(), Vencimento(dup.child("dVenc").text()), 0);
        }
    }
};

// CT-e 1.04: the 2.00 header, titles and service rows, no municipality
// codes and no IPI; the referenced invoices are the sender's.
class TLayoutCTe104 : public TDeParaLayoutPrimeiraGeracao {
public:
    TLayoutCTe104()
        : TDeParaLayoutPrimeiraGeracao(LayoutCTe200())
    {
    }
    void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const override
    {
        TDeParaLayoutPrimeiraGeracao::LeCabecalho(inf, m);
        m.cMunicipioOrigem.clear();
        m.cMunicipioDestino.clear();
        m.ValorIPI = QStringLiteral("0");
    }
    // The paper invoices of the sender (rem), else those directly under
    // infCTeNorm; the NF-e only the sender's.
    void CarregaDocumentosReferenciados(const xml::Node& inf, TDeParaMotor& m) const override
    {
        const xml::Node rem = inf.child("rem");
        xml::Node nf = rem.child("infNF");
        if (!nf)
            nf = inf.child("infCTeNorm").child("infNF");
        for (; nf; nf = nf.nextSibling("infNF"))
            AdicionaNotaReferenciadaCTe(nf, m);
        for (xml::Node nfe = rem.child("infNFe"); nfe; nfe = nfe.nextSibling("infNFe"))
            AdicionaNFeReferenciadaCTe(nfe, m);
    }
};

} // namespace layout_primeira_geracao

std::unique_ptr<TDeParaLayout> LayoutNFe200()
{
    return std::make_unique<layout_primeira_geracao::TLayoutNFe200>();
}

std::unique_ptr<TDeParaLayout> LayoutCTe104()
{
    return std::make_unique<layout_primeira_geracao::TLayoutCTe104>();
}
