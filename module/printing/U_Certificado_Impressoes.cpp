#include "module/printing/U_Certificado_Impressoes.h"

#include "module/framework/U_Utilitarios.h"
#include "module/printing/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "platform/rtl/FormatFloat.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace certificado_impressoes {

using TPagina = void (TF_Rel_Nota_Avulsa_Certificado_Inspecao::*)();

// The body starts below the form's heading.
constexpr int kLinhaCorpo = 10;

TImpressaoCertificado entrada(TPagina Pagina)
{
    return [Pagina](TF_Rel_Nota_Avulsa_Certificado_Inspecao*& Dialogo) {
        TF_Rel_Nota_Avulsa_Certificado_Inspecao& d = *Dialogo;
        d.LinIni = kLinhaCorpo;
        d.Col = 0;
        ImprimeCorpoCertificado(d);
        (d.*Pagina)();
    };
}

const QHash<QString, TImpressaoCertificado>& registro()
{
    static const QHash<QString, TImpressaoCertificado> entradas = {
        {QString::fromUtf16(ImpressaoCertificadoVintelo),
         entrada(&TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario)},
        {QString::fromUtf16(ImpressaoCertificadoDravessa),
         entrada(&TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitarioDravessa)},
        {QString::fromUtf16(ImpressaoGuiaVintelo),
         entrada(&TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoVintelo)},
        {QString::fromUtf16(ImpressaoGuiaVinteloMurtinha),
         entrada(&TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoVinteloMurtinha)},
        {QString::fromUtf16(ImpressaoGuiaDravessa),
         entrada(&TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoDravessa)},
        {QString::fromUtf16(ImpressaoGuiaTremalho),
         entrada(&TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoTremalho)},
    };
    return entradas;
}

} // namespace certificado_impressoes

const TImpressaoCertificado* ImpressaoCertificado(const QString& Nome)
{
    const auto& entradas = certificado_impressoes::registro();
    const auto found = entradas.constFind(Nome.trimmed());
    return found == entradas.constEnd() ? nullptr : &found.value();
}

void ImprimeCorpoCertificado(TF_Rel_Nota_Avulsa_Certificado_Inspecao& d)
{
    db::Query& q = d.Q_Relatorio;
    d.Total_Quantidade = 0;
    d.Total_Peso = 0;
    d.Lin = d.LinIni;
    q.First();
    d.Consignatario_Ini = q.FieldByName(u"CONSIGNATARIO_INI"_s).AsString();
    d.Destino_Ini = q.FieldByName(u"DESTINO_INI"_s).AsString();
    for (; !q.Eof(); q.Next()) {
        const double quantidade = q.FieldByName(u"QUANTIDADE"_s).AsFloat();
        const double peso = q.FieldByName(u"PESO"_s).AsFloat();
        d.RDprint1.ImpF(d.Lin, d.Col + 2, q.FieldByName(u"DESCRICAO"_s).AsString().left(60), comp17);
        d.RDprint1.ImpF(d.Lin, d.Col + 64, q.FieldByName(u"NATUREZA_VOLUME"_s).AsString(), comp17);
        d.RDprint1.ImpF(d.Lin, d.Col + 76, EspacosEsquerda(rtl::FormatFloat(u",0.00", quantidade), 12),
                        comp17);
        d.RDprint1.ImpF(d.Lin, d.Col + 90, EspacosEsquerda(rtl::FormatFloat(u",0.000", peso), 15), comp17);
        d.Total_Quantidade += quantidade;
        d.Total_Peso += peso;
        d.VerificaDiversos();
        ++d.Lin;
    }
    d.Total_Formulario_Qtde = d.Total_Quantidade;
    d.Total_Formulario_Peso = d.Total_Peso;
    q.First();
}
