#pragma once

#include <QString>

#include <memory>

namespace xml {
class Node;
}

class TDeParaMotor;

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
};

// NF-e 4.00 (nfeProc) and CT-e 3.00/4.00 (cteProc).
std::unique_ptr<TDeParaLayout> LayoutNFe400();
std::unique_ptr<TDeParaLayout> LayoutCTe();
