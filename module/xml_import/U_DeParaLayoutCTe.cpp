#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/xml/Node.h"

#include <algorithm>

namespace {

// CT-e 3.00 and 4.00 share every element the mapping reads.
class TLayoutCTe : public TDeParaLayout {
public:
    QString Especie() const override { return QStringLiteral("CTe"); }
    const char* Raiz() const override { return "cteProc"; }
    xml::Node Informacoes(const xml::Node& raiz) const override { return raiz.child("CTe").child("infCte"); }
    QString CNPJEmitente(const xml::Node& inf) const override { return inf.textAt("emit/CNPJ"); }
    QString CNPJDestinatario(const xml::Node& inf) const override
    {
        const QString cnpj = inf.textAt("dest/CNPJ");
        return cnpj.isEmpty() ? inf.textAt("dest/CPF") : cnpj;
    }
    // A CT-e is addressed to whoever takes the service, not necessarily the company.
    bool ConfereDestinatario() const override { return false; }

    void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const override
    {
        const QString id = inf.attribute("Id");
        m.ChaveAcessoNFe = id.size() == 47 ? id.mid(3) : id;
        m.DataEmissao = TDeParaMotor::DataXml(inf.textAt("ide/dhEmi"));
        m.NumeroNota = inf.textAt("ide/nCT");
        m.Serie = inf.textAt("ide/serie");
        m.Especie = QStringLiteral("57");
        m.ValorTotal = inf.textAt("vPrest/vTPrest");
        m.valorServico = m.ValorTotal;
        for (QString* zero : {&m.DespesasAcessorias, &m.Descontos, &m.TotalProdutos, &m.ValorIPI,
                              &m.ValorIPINota, &m.ValorFrete, &m.SubstituicaoICMS})
            *zero = QStringLiteral("0");
        m.cMunicipioOrigem = inf.textAt("ide/cMunIni");
        m.cMunicipioDestino = inf.textAt("ide/cMunFim");
        m.tela.btnPreview = false;
        m.tela.grpDocReferenciados = true;
    }

    void LeVolumes(const xml::Node&, TDeParaMotor& m) const override
    {
        m.PesoBruto = QStringLiteral("0");
        m.EspVol = QStringLiteral("0");
        m.PesoLiquido = QStringLiteral("0");
        m.PlacaTransporte.clear();
        m.UFTransportadora.clear();
    }

    // The duplicates take their own vDup (the invoice element only when no
    // duplicate follows it), each due on the issue date under the CT-e's
    // number; the advances come off once, from the first on.
    void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double adiantamentos) const override
    {
        if (m.CarregaTitulosFreteAutomatico(adiantamentos))
            return;
        const xml::Node cobr = inf.child("infCTeNorm").child("cobr");
        const QString componente = inf.textAt("vPrest/Comp/vComp");
        const auto titulo = [&](const QString& proprio, double& restante) {
            rtl::Variant valor = TDeParaMotor::NumeroXml(proprio.isEmpty() ? componente : proprio);
            if (!valor.isNull() && restante > 0) {
                const double abatido = std::min(valor.toFloat(), restante);
                restante = rtl::RoundHalfAwayFromZero(restante - abatido, 2);
                valor = rtl::Variant(rtl::RoundHalfAwayFromZero(valor.toFloat() - abatido, 2));
                if (valor.toFloat() <= 0)
                    return;
            }
            m.AdicionaTitulo(valor, m.NumeroNota, Emissao(m), 0);
        };
        double restante = adiantamentos;
        for (const QString& valor : TDeParaMotor::ValoresTitulosCTe(cobr))
            titulo(valor, restante);
    }

    void CarregaDocumentosReferenciados(const xml::Node& inf, TDeParaMotor& m) const override
    {
        const xml::Node infDoc = inf.child("infCTeNorm").child("infDoc");
        for (xml::Node nfe = infDoc.child("infNFe"); nfe; nfe = nfe.nextSibling("infNFe"))
            m.AdicionaDocumentoReferenciado(nfe.child("chave").text(), QStringLiteral("NFe"));
        const xml::Node complemento = inf.child("infCteComp").child("chCTe");
        if (complemento)
            m.AdicionaDocumentoReferenciado(complemento.text(), QStringLiteral("CTe"));
    }

    void PreencheItens(const xml::Node& inf, TDeParaMotor& m) const override { m.MapeiaFreteCTe(inf); }

private:
    static rtl::Variant Emissao(const TDeParaMotor& m)
    {
        double dia = 0;
        return rtl::TryStrToDate(m.DataEmissao, dia) ? rtl::Variant::fromDateTime(dia) : rtl::Null;
    }
};

} // namespace

std::unique_ptr<TDeParaLayout> LayoutCTe()
{
    return std::make_unique<TLayoutCTe>();
}
