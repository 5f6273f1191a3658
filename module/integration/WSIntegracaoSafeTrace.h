#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The traceability information of a load manifest for the Safe Trace
// service: for every box shipped to an enrolled customer, the carcass it was
// cut from, the slaughter and the rural property. Member names are the XML
// element names, in the order they are written.

// The slaughter date of a box's raw material.
struct loteDesossa {
    QString inter;
};

// A shipped box.
struct caixa {
    int codigoArquivo = 2;
    QString numeroPedido;
    std::int64_t codigoProduto = 0;
    QString nomeProduto;
    QString pesoLiquidoProduto;
    QString idCaixa;
    QString dataDesossa;
    loteDesossa loteDesossa_;
    QString sifFrigorifico;
    QString numeroNota;
    QString palete;
    std::int64_t cnpjDestino = 0;
};

// A carcass quarter the boxes were cut from.
struct entrada {
    int codigoArquivo = 1;
    QString numeroPedido;
    QString dataAbate;
    QString loteAbate;
    QString sequencialAbateLote;
    QString sexo;
    QString idBanda;
    int qtdeDentes = 0;
    QString acabamento;
    QString pesoCarcacaQuente;
    QString dataDesossa;
    QString loteDesossa;
    QString nomeQuarto;
    QString sifFrigorifico;
    QString razaosocialFrigorifico;
    std::int64_t cnpjFrigorifico = 0;
    QString ufFrigorifico;
    QString municipioFrigorifico;
    QString nomePropriedade;
    QString razaoSocialPropriedade;
    std::int64_t cnpjPropriedade = 0;
    QString ufPropriedade;
    QString nirfPropriedade;
    QString municipioPropriedade;
    QString latitudePropriedade;
    QString longitudePropriedade;
    QString CAR;
    QString codPropriedade;
    QString nfPropriedade;
    QString GTA;
    QString sifDesossa;

    bool operator==(const entrada&) const = default;
};

// A sales order of the manifest.
struct pedido {
    QString tipoProteina;
    QString numeroPedido;
    QString emailRetorno;
    QString sifFrigorifico;
    QString siglaWebService = QStringLiteral("SAFETRACE");
    QList<entrada> entradas;
    QList<caixa> caixas;
};

// The load manifest: its enrolled orders.
struct romaneio {
    QList<pedido> pedidos;
};

// The tree of the manifest's orders (SequencialPedido 0: all of them),
// read on the shared connection. Raises Excecao "Erro na geração dos dados
// de Integração Safe Trace: " + the cause.
romaneio GeraRomaneioSafeTrace(double SequencialPedido, double SequencialRomaneio);

// The XML text of the manifest (from its pedidos element on) or of one
// order (from its pedido element on), after the declaration. Characters the
// declared encoding (ISO-8859-1) cannot carry are written as character
// references, so the text travels unchanged in that encoding.
QString GeraXMLSafeTrace(const romaneio& Objeto);
QString GeraXMLSafeTrace(const pedido& Objeto);

// Stores the manifest's XML (KORDA_VEN.SAFETRACE) and each order's
// (KORDA_VEN.SAFETRACE_PEDIDO) on the shared connection, in the caller's
// transaction. An existing manifest row gets the new XML only from a tree
// of the whole manifest: one order's tree does not hold the others.
void GravaXMLRemessa(const romaneio& Arvore, double SequencialRomaneio);

// "1,234.567": three decimals, "." as decimal and "," as thousands separator.
QString FormataPesoSafeTrace(double Peso);
