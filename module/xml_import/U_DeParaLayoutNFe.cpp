#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/xml/Node.h"

#include <algorithm>

namespace {

rtl::Variant DataVencimento(const QString& texto)
{
    double dia = 0;
    return rtl::TryStrToDate(texto, dia) ? rtl::Variant::fromDateTime(dia) : rtl::Null;
}

class TLayoutNFe400 : public TDeParaLayout {
public:
    QString Especie() const override { return QStringLiteral("NFe"); }
    const char* Raiz() const override { return "nfeProc"; }
    xml::Node Informacoes(const xml::Node& raiz) const override { return raiz.child("NFe").child("infNFe"); }
    QString CNPJEmitente(const xml::Node& inf) const override
    {
        const QString cnpj = inf.textAt("emit/CNPJ");
        return cnpj.isEmpty() ? inf.textAt("emit/CPF") : cnpj;
    }
    QString CNPJDestinatario(const xml::Node& inf) const override
    {
        const QString cnpj = inf.textAt("dest/CNPJ");
        return cnpj.isEmpty() ? inf.textAt("dest/CPF") : cnpj;
    }
    bool ConfereDestinatario() const override { return true; }

    void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const override
    {
        m.ChaveAcessoNFe = inf.attribute("Id");
        m.DataEmissao = TDeParaMotor::DataXml(inf.textAt("ide/dhEmi"));
        m.NumeroNota = inf.textAt("ide/nNF");
        m.Serie = inf.textAt("ide/serie");
        m.Especie = inf.textAt("ide/mod");
        m.DespesasAcessorias = inf.textAt("total/ICMSTot/vOutro");
        m.ValorTotal = inf.textAt("total/ICMSTot/vNF");
        m.Descontos = inf.textAt("total/ICMSTot/vDesc");
        m.TotalProdutos = inf.textAt("total/ICMSTot/vProd");
        m.ValorIPINota = inf.textAt("total/ICMSTot/vIPI");
        m.ValorFrete = inf.textAt("total/ICMSTot/vFrete");
        m.SubstituicaoICMS = inf.textAt("total/ICMSTot/vST");
        m.valorServico.clear();
        m.tela.btnPreview = true;
        m.tela.grpDocReferenciados = false;
    }

    void LeVolumes(const xml::Node& inf, TDeParaMotor& m) const override
    {
        const xml::Node transp = inf.child("transp");
        for (xml::Node vol = transp.child("vol"); vol; vol = vol.nextSibling("vol")) {
            m.PesoBruto = vol.child("pesoB").text();
            m.EspVol = vol.child("esp").text();
            m.PesoLiquido = vol.child("pesoL").text();
        }
        m.PlacaTransporte = transp.textAt("veicTransp/placa");
        m.UFTransportadora = transp.textAt("transporta/UF");
    }

    // The advances come off the duplicates once, from the first on: a
    // duplicate they cover whole gives no title.
    void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double adiantamentos) const override
    {
        double restante = adiantamentos;
        for (xml::Node dup = inf.child("cobr").child("dup"); dup; dup = dup.nextSibling("dup")) {
            rtl::Variant valor = TDeParaMotor::NumeroXml(dup.child("vDup").text());
            if (!valor.isNull() && restante > 0) {
                const double abatido = std::min(valor.toFloat(), restante);
                restante = rtl::RoundHalfAwayFromZero(restante - abatido, 2);
                valor = rtl::Variant(rtl::RoundHalfAwayFromZero(valor.toFloat() - abatido, 2));
                if (valor.toFloat() <= 0)
                    continue;
            }
            m.AdicionaTitulo(valor, dup.child("nDup").text(),
                             DataVencimento(TDeParaMotor::DataXml(dup.child("dVenc").text())), 0);
        }
    }

    void CarregaDocumentosReferenciados(const xml::Node&, TDeParaMotor&) const override {}

    void PreencheItens(const xml::Node& inf, TDeParaMotor& m) const override
    {
        for (xml::Node det = inf.child("det"); det; det = det.nextSibling("det"))
            m.MapeiaItemNFe(det);
    }
};

} // namespace

std::unique_ptr<TDeParaLayout> LayoutNFe400()
{
    return std::make_unique<TLayoutNFe400>();
}
