#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/xml/Node.h"

namespace layout_cte200 {

// CT-e 2.00: header, issuer and recipient as the current CT-e; the service
// components are items of their own, the referenced documents include the
// paper invoices (infNF).
class TLayoutCTe200 : public TDeParaLayoutSegundaGeracao {
public:
    TLayoutCTe200()
        : TDeParaLayoutSegundaGeracao(LayoutCTe())
    {
    }

    // The carrier's automatic instalments, else one title per stated value,
    // all under the CT-e's number and due on its issue date.
    void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double adiantamentos) const override
    {
        if (m.CarregaTitulosFreteAutomatico(adiantamentos))
            return;
        double dia = 0;
        const rtl::Variant emissao =
            rtl::TryStrToDate(m.DataEmissao, dia) ? rtl::Variant::fromDateTime(dia) : rtl::Null;
        for (const QString& valor : TDeParaMotor::ValoresTitulosCTe(inf.child("infCTeNorm").child("cobr")))
            m.AdicionaTitulo(TDeParaMotor::NumeroXml(valor), m.NumeroNota, emissao, 0);
    }

    void CarregaDocumentosReferenciados(const xml::Node& inf, TDeParaMotor& m) const override
    {
        const xml::Node infDoc = inf.child("infCTeNorm").child("infDoc");
        for (xml::Node nf = infDoc.child("infNF"); nf; nf = nf.nextSibling("infNF"))
            AdicionaNotaReferenciadaCTe(nf, m);
        for (xml::Node nfe = infDoc.child("infNFe"); nfe; nfe = nfe.nextSibling("infNFe"))
            AdicionaNFeReferenciadaCTe(nfe, m);
    }

    // One row per vPrest/Comp, or the whole service as "FRETE".
    void PreencheItens(const xml::Node& inf, TDeParaMotor& m) const override
    {
        const xml::Node vPrest = inf.child("vPrest");
        int indice = 0;
        for (xml::Node comp = vPrest.child("Comp"); comp; comp = comp.nextSibling("Comp"))
            m.MapeiaComponenteCTe(inf, comp.child("xNome").text(), comp.child("vComp").text(), indice++);
        if (indice == 0)
            m.MapeiaComponenteCTe(inf, QStringLiteral("FRETE"), vPrest.child("vTPrest").text(), 0);
    }
};

} // namespace layout_cte200

namespace {

db::Field& CampoDocumento(TDeParaMotor& m, const char* nome)
{
    return m.RxMemoryDocRelacionados.FieldByName(QString::fromUtf8(nome));
}

} // namespace

void AdicionaNotaReferenciadaCTe(const xml::Node& nf, TDeParaMotor& m)
{
    const QString modelo = nf.child("mod").text();
    m.RxMemoryDocRelacionados.Append();
    CampoDocumento(m, "chaveacesso").SetAsString(QString());
    CampoDocumento(m, "DataEmissao").SetAsString(TDeParaMotor::DataXml(nf.child("dEmi").text()));
    CampoDocumento(m, "serie").SetAsString(nf.child("serie").text());
    CampoDocumento(m, "Nota").SetValue(TDeParaMotor::NumeroXml(nf.child("nDoc").text()));
    CampoDocumento(m, "Mod").SetAsString(modelo);
    CampoDocumento(m, "Valor").SetAsString(nf.child("vNF").text());
    if (modelo == u"01" || modelo == u"1")
        CampoDocumento(m, "especie").SetAsString(QStringLiteral("NF"));
    else if (modelo == u"04" || modelo == u"4")
        CampoDocumento(m, "especie").SetAsString(QStringLiteral("NFP"));
    m.RxMemoryDocRelacionados.Post();
}

void AdicionaNFeReferenciadaCTe(const xml::Node& nfe, TDeParaMotor& m)
{
    const QString chave = nfe.child("chave").text();
    const auto q =
        AbreSQL(QStringLiteral("SELECT ID_NOTA_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, "
                               "DATA_EMISSAO\n"
                               "  FROM KORDA_NFE.NOTA_FISCAL\n"
                               " WHERE CHAVE_ACESSO = :CHAVE AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                {{"CHAVE", chave}, {"CODIGO_EMPRESA", m.CodigoEmpresa}});
    m.RxMemoryDocRelacionados.Append();
    CampoDocumento(m, "chaveacesso").SetAsString(chave.left(44));
    if (!q->IsEmpty()) {
        CampoDocumento(m, "DataEmissao")
            .SetAsString(q->FieldByName(QStringLiteral("DATA_EMISSAO")).AsString());
        CampoDocumento(m, "serie").SetAsString(q->FieldByName(QStringLiteral("SERIE")).AsString());
        CampoDocumento(m, "Nota").SetValue(q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).Value());
    }
    CampoDocumento(m, "especie").SetAsString(QStringLiteral("NFe"));
    CampoDocumento(m, "Mod").SetAsString(QStringLiteral("NFe"));
    m.RxMemoryDocRelacionados.Post();
}

std::unique_ptr<TDeParaLayout> LayoutCTe200()
{
    return std::make_unique<layout_cte200::TLayoutCTe200>();
}
