#pragma once

#include "module/xml_import/U_LeGrupoImpostos.h"

#include <QString>

#include <memory>

namespace xml {
class Node;
}

class TDeParaMotor;

// Where a layout's generation departs from the rules the engine shares; the
// defaults are the current generation's.
struct TRegrasGeracao {
    // An NF-e item's imposto/ICMS reader.
    TGrupoICMS (*LeICMSNFe)(const xml::Node& icms) = leGrupoICMSNFe;
    // The current generation's additions to the item rules: the IPI of the
    // material's last entry, the PIS/COFINS default rates, the retained ST,
    // the IPI added to the net value and the check of the purchase unit.
    bool ComplementosItem = true;
    // A rule lookup that fails is shown (its warning, then its error) and
    // the lookup goes on with the next step; otherwise it stops the lookup.
    bool RegraAusenteContinua = false;
    // The field checks answer with message boxes whose texts begin with the
    // form's prefix (" - "); a blocked material is reported.
    bool MensagensCampos = false;
    // The own CFOP is ruled by the supplier CFOP's first digit for a CT-e
    // too (5 takes 1..., 6 takes 2..., 7 takes 3...).
    bool RegraCFOPPorDigito = false;
    // The category's groups of the current generation (incident reports,
    // contracts, cattle orders, remittance notes); clearing them would drop
    // the orders the items named.
    bool GruposCategoria = true;
    // The supplier's open advances are offered at loading.
    bool Adiantamentos = true;
    // The items named purchase orders (xPed) and the order list is rebuilt
    // from them at the first category exit.
    bool OrdensDosItens = false;
    // A lookup stopped midway leaves no rows and the category re-enterable
    // (the current form keeps the rows read and loads no more).
    bool ItensTodosOuNenhum = false;
    // Widths of the texts the loading writes (the memory tables cut to them).
    int LarguraNumeroDuplicata = 60;
    int LarguraDescricao = 0; // 0: uncut
    // Automatic entry taxes apply from the configuration's start date;
    // otherwise the lookup always takes the remembered mappings.
    bool ImpostoEntradaAutomatico = true;
    // The automatic-tax switch is weighed again whenever the entry date
    // changes (the earlier forms weigh it once, when shown).
    bool ImpostoAutomaticoPelaDataEntrada = true;
    // The messages of the field checks and of the save begin with the
    // document-number prefix (" - ", "Documento N - ").
    bool PrefixoDocumento = true;
    // A CT-e row without import parameter states the IPI situation "053"
    // and is mapped by it (otherwise it takes the previous row's).
    bool IpiCTeSemParametro053 = false;
    // The own CFOP must be an entry CFOP of type DE (supplier in the
    // company's state) or FE, and its default IPI situation replaces the
    // row's; there is no rule list and no first-digit rule.
    bool CFOPPorTipoNatureza = false;

    // The save ------------------------------------------------------------
    // The save's refusals are message boxes whose texts begin with the
    // form's prefix (" - "), each followed by a silent stop, and a failed
    // save is reported as "Importação não realizada!" with its cause; the
    // current generation raises them under "Erro ao importar nota ".
    bool GravacaoComAvisos = false;
    // Before writing: the linked records the category requires (orders,
    // contract, cattle orders, incident reports), titles of another
    // supplier, the CT-e's referenced invoices and the key against the
    // document's own fields.
    bool VerificaVinculosAntesDeGravar = true;
    // The own CFOP of a line must have four digits.
    bool CFOPParaQuatroDigitos = false;
    // The cost rows of the Deruv UVa batch's account and of a freight
    // category are added before the distribution is checked.
    bool CustosLoteEFrete = true;
    // The header's service value and product total follow the document kind
    // (a CT-e is a service), not the category's service flag.
    bool ServicoPorEspecie = false;
    // An item's ICMS and IPI are credited by their situations (taxed with
    // credit or unknown), not by the category, and a CT-e's ICMS base is
    // the invoice total whatever base it states.
    bool CreditoPorSituacao = false;
    // After the commit the editor closes the invoice and an NF-e's receipt
    // is confirmed to the authority.
    bool FechaEConfirmaNota = true;
    // Before the commit, when a tax of some item was credited, the items'
    // unit values are recomputed by the invoice editor.
    bool CustoMedioAoGravar = false;
    // The same once the invoice is committed and the user told: a failure
    // then leaves the saved invoice with its values as written.
    bool CustoMedioAposGravar = false;
    // A failed save raises its own error, without a text of the form's.
    bool ErroGravacaoInalterado = false;
    // The "Para" columns are checked one at a time over all lines (every
    // material, then every CFOP...), with no CFOP rule.
    bool CamposParaPorColuna = false;
    // The titles must add up to the items' values (not the document total).
    bool TitulosContraItens = false;
    // An empty converted quantity is always refused, a zero one unless the
    // category is a complement (returns are not spared).
    bool QuantidadePorComplemento = false;
    // The item's taxes are written as the document states them: a non
    // credited IPI goes into the item's IPI value, no value is recomputed
    // from rate and base, every base is the line's (computed when 0, else
    // value less discount) for both kinds, and the stated values are
    // released.
    bool ImpostosComoDocumento = false;
    // The cost rows of a direct-application item are apportioned from the
    // linked orders as it is written; there is no distribution grid.
    bool CustosDasOrdensAoGravar = false;
    // The entry taxation package runs once for the invoice after its items.
    bool TributacaoAposItens = false;
    // The boxes-per-transfer-order refresh of the production planning runs.
    bool CaixasTransferencia = true;
    // The user is reminded that direct-application items need their cost
    // distribution before the invoice is closed.
    bool AvisoAplicacaoDireta = false;
    // The carrier's instalments made again at the category exit follow its
    // approval criterion as the loading's do (remainder on the last and the
    // first approved only under "S").
    bool CriterioAprovacaoAoRegerar = false;
    // A direct-application material's distribution must cover its ST too
    // (the current form's net value leaves it out; the second generation's
    // presetting does not add it).
    bool DistribuicaoComST = true;
    // The titles' local company falls back to the company's payables
    // parameter when the user has no billing location.
    bool LocalTituloPorParametros = false;
    // The lookup lists of the earlier forms: ordered by code, the warehouse
    // named by NOME, the materials without orders as code and description
    // (the current form adds the import code and the incident report's
    // filter), and the entry CFOPs by whether the supplier's state is the
    // company's, without the interstate exception of the current form.
    bool ListasPorCodigo = false;
    // A supplier's product code is looked up for the one supplier of the
    // issuer's tax number; several suppliers sharing it make the lookup fail
    // (the current form takes any of them).
    bool FornecedorUnicoPorCnpj = false;
    // An item's stock quantity follows its category (retornaQtd): the
    // material's purchase factor for its unit times the document's quantity,
    // or the converted quantity when the category asks for it typed.
    bool QuantidadeEstoquePorCategoria = false;
};

// What one document layout contributes to the mapping engine: where its
// information lives, how its header, titles and referenced documents are
// read and how its supplier lines become rows of the item table. The engine
// keeps what every layout shares (issuer, advances, tax lookups, field
// rules); a layout only reads its own elements and calls the engine's steps.
class TDeParaLayout {
public:
    virtual ~TDeParaLayout() = default;

    // "NFe" or "CTe": the document kind the form and the save test.
    virtual QString Especie() const = 0;
    // The distribution root ("nfeProc") the document must have.
    virtual const char* Raiz() const = 0;
    // The information element under the root ("NFe/infNFe").
    virtual xml::Node Informacoes(const xml::Node& raiz) const = 0;
    virtual QString CNPJEmitente(const xml::Node& inf) const = 0;
    virtual QString CNPJDestinatario(const xml::Node& inf) const = 0;
    // Whether a production document must be addressed to the company.
    virtual bool ConfereDestinatario() const = 0;

    // Loading steps, in the order the engine runs them.
    virtual void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const = 0;
    virtual void LeVolumes(const xml::Node& inf, TDeParaMotor& m) const = 0;
    // Titles of the document; `adiantamentos` is what the advance rows
    // already cover and comes off the document's own titles once.
    virtual void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double adiantamentos) const = 0;
    virtual void CarregaDocumentosReferenciados(const xml::Node& inf, TDeParaMotor& m) const = 0;
    // The mapping lookup's rows (the category is chosen).
    virtual void PreencheItens(const xml::Node& inf, TDeParaMotor& m) const = 0;

    virtual TRegrasGeracao Regras() const { return {}; }
};

// A layout that reads what another one reads, but for the steps it states
// again, under the second generation's rules.
class TDeParaLayoutSegundaGeracao : public TDeParaLayout {
public:
    explicit TDeParaLayoutSegundaGeracao(std::unique_ptr<TDeParaLayout> base)
        : m_base(std::move(base))
    {
    }
    QString Especie() const override { return m_base->Especie(); }
    const char* Raiz() const override { return m_base->Raiz(); }
    xml::Node Informacoes(const xml::Node& raiz) const override;
    QString CNPJEmitente(const xml::Node& inf) const override { return m_base->CNPJEmitente(inf); }
    QString CNPJDestinatario(const xml::Node& inf) const override { return m_base->CNPJDestinatario(inf); }
    bool ConfereDestinatario() const override { return m_base->ConfereDestinatario(); }
    void LeCabecalho(const xml::Node& inf, TDeParaMotor& m) const override { m_base->LeCabecalho(inf, m); }
    void LeVolumes(const xml::Node& inf, TDeParaMotor& m) const override { m_base->LeVolumes(inf, m); }
    void CarregaTitulos(const xml::Node& inf, TDeParaMotor& m, double adiantamentos) const override
    {
        m_base->CarregaTitulos(inf, m, adiantamentos);
    }
    void CarregaDocumentosReferenciados(const xml::Node& inf, TDeParaMotor& m) const override
    {
        m_base->CarregaDocumentosReferenciados(inf, m);
    }
    void PreencheItens(const xml::Node& inf, TDeParaMotor& m) const override
    {
        m_base->PreencheItens(inf, m);
    }
    TRegrasGeracao Regras() const override;

private:
    std::unique_ptr<TDeParaLayout> m_base;
};

// The first generation's rules, stated as their differences from the
// second's (the form of NF-e 2.00 and CT-e 1.04).
class TDeParaLayoutPrimeiraGeracao : public TDeParaLayoutSegundaGeracao {
public:
    using TDeParaLayoutSegundaGeracao::TDeParaLayoutSegundaGeracao;
    // The dialog checks the recipient before the form loads.
    bool ConfereDestinatario() const override { return false; }
    TRegrasGeracao Regras() const override;
};

// The rows of a CT-e's referenced paper invoice (infNF) and NF-e (infNFe).
void AdicionaNotaReferenciadaCTe(const xml::Node& infNF, TDeParaMotor& m);
void AdicionaNFeReferenciadaCTe(const xml::Node& infNFe, TDeParaMotor& m);

// NF-e 4.00 (nfeProc) and CT-e 3.00/4.00 (cteProc).
std::unique_ptr<TDeParaLayout> LayoutNFe400();
std::unique_ptr<TDeParaLayout> LayoutCTe();
// NF-e 3.10 (nfeProc) and CT-e 2.00 (cteProc), the second-generation form's.
std::unique_ptr<TDeParaLayout> LayoutNFe310();
std::unique_ptr<TDeParaLayout> LayoutCTe200();
// NF-e 2.00 (nfeProc) and CT-e 1.04 (cteProc), the first-generation form's.
std::unique_ptr<TDeParaLayout> LayoutNFe200();
std::unique_ptr<TDeParaLayout> LayoutCTe104();
