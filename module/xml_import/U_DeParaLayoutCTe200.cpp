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
        db::MemDataset& d = m.RxMemoryDocRelacionados;
        const auto campo = [&d](const char* nome) -> db::Field& {
            return d.FieldByName(QString::fromUtf8(nome));
        };
        for (xml::Node nf = infDoc.child("infNF"); nf; nf = nf.nextSibling("infNF")) {
            const QString modelo = nf.child("mod").text();
            d.Append();
            campo("chaveacesso").SetAsString(QString());
            campo("DataEmissao").SetAsString(TDeParaMotor::DataXml(nf.child("dEmi").text()));
            campo("serie").SetAsString(nf.child("serie").text());
            campo("Nota").SetValue(TDeParaMotor::NumeroXml(nf.child("nDoc").text()));
            campo("Mod").SetAsString(modelo);
            campo("Valor").SetAsString(nf.child("vNF").text());
            if (modelo == u"01" || modelo == u"1")
                campo("especie").SetAsString(QStringLiteral("NF"));
            else if (modelo == u"04" || modelo == u"4")
                campo("especie").SetAsString(QStringLiteral("NFP"));
            d.Post();
        }
        for (xml::Node nfe = infDoc.child("infNFe"); nfe; nfe = nfe.nextSibling("infNFe")) {
            const QString chave = nfe.child("chave").text();
            const auto q =
                AbreSQL(QStringLiteral("SELECT ID_NOTA_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, "
                                       "DATA_EMISSAO\n"
                                       "  FROM KORDA_NFE.NOTA_FISCAL\n"
                                       " WHERE CHAVE_ACESSO = :CHAVE AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                        {{"CHAVE", chave}, {"CODIGO_EMPRESA", m.CodigoEmpresa}});
            d.Append();
            campo("chaveacesso").SetAsString(chave.left(44));
            if (!q->IsEmpty()) {
                campo("DataEmissao").SetAsString(q->FieldByName(QStringLiteral("DATA_EMISSAO")).AsString());
                campo("serie").SetAsString(q->FieldByName(QStringLiteral("SERIE")).AsString());
                campo("Nota").SetValue(q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).Value());
            }
            campo("especie").SetAsString(QStringLiteral("NFe"));
            campo("Mod").SetAsString(QStringLiteral("NFe"));
            d.Post();
        }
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

std::unique_ptr<TDeParaLayout> LayoutCTe200()
{
    return std::make_unique<layout_cte200::TLayoutCTe200>();
}
