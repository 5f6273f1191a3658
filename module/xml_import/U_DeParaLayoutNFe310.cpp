#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/xml/Node.h"

// The second generation's rules (the form of NF-e 3.10 and CT-e 2.00).
TRegrasGeracao RegrasSegundaGeracao()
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
    return r;
}

namespace layout_nfe310 {

// NF-e 3.10 keeps the 4.00 elements the mapping reads: the header, volumes,
// duplicates and items are the current layout's; the rules are its own.
class TLayoutNFe310 : public TDeParaLayout {
public:
    QString Especie() const override { return m_base->Especie(); }
    const char* Raiz() const override { return m_base->Raiz(); }
    xml::Node Informacoes(const xml::Node& raiz) const override { return m_base->Informacoes(raiz); }
    QString CNPJEmitente(const xml::Node& inf) const override { return m_base->CNPJEmitente(inf); }
    QString CNPJDestinatario(const xml::Node& inf) const override { return m_base->CNPJDestinatario(inf); }
    bool ConfereDestinatario() const override { return m_base->ConfereDestinatario(); }
    void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const override { m_base->LeCabecalho(inf, m); }
    void LeVolumes(const xml::Node& inf, TDeParaMotor& m) const override { m_base->LeVolumes(inf, m); }
    void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double adiantamentos) const override
    {
        m_base->CarregaTitulos(inf, m, adiantamentos);
    }
    void CarregaDocumentosReferenciados(const xml::Node&, TDeParaMotor&) const override {}
    void PreencheItens(const xml::Node& inf, TDeParaMotor& m) const override
    {
        m_base->PreencheItens(inf, m);
    }
    TRegrasGeracao Regras() const override { return RegrasSegundaGeracao(); }

private:
    std::unique_ptr<TDeParaLayout> m_base = LayoutNFe400();
};

} // namespace layout_nfe310

std::unique_ptr<TDeParaLayout> LayoutNFe310()
{
    return std::make_unique<layout_nfe310::TLayoutNFe310>();
}
