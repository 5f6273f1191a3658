#pragma once

#include "module/fiscal_docs/U_ImplementsEdoc.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class DocumentTransport;
class EdocManagerCore;
namespace db {
class Database;
class Query;
} // namespace db

// What the manager window tells the NF-e TX2 build: the environment label
// shown and the printer chosen (empty: no print request). The in-process
// manager also names each referenced access key once: the keys written go
// to key list 33 and the later reference queries leave them out.
struct TContextoTX2NFe {
    QString ambienteMostrado;
    QString impressora;
    bool referenciasUnicas = false;
};

// The NF-e TX2 text: its header, references, bill, export, authorised
// parties, items with their groups, payments and e-mail lines. The tag
// queries are prepared once and reopened for each document and item.
class TGeradorTX2NFe {
public:
    TGeradorTX2NFe(EdocManagerCore& nucleo, TContextoTX2NFe contexto);
    ~TGeradorTX2NFe();
    TGeradorTX2NFe(const TGeradorTX2NFe&) = delete;
    TGeradorTX2NFe& operator=(const TGeradorTX2NFe&) = delete;

    // The window's state for the next documents.
    void definirContexto(TContextoTX2NFe contexto) { m_contexto = std::move(contexto); }

    // Builds the NF-e's text into nfe.NFe, sets nfe.chave_acesso and stores
    // the text in the document.
    void gerarTX2NFe(TNFe& nfe);
    // Appends "NumLote=" + the next batch number and returns the number.
    double gerarNumeroLote(QStringList& lista);

    void gerarReferenciasTX2NFe(QStringList& lista, double id_nota);
    void gerarCobrancaTX2NFe(QStringList& lista, double id_nota, double ambiente);
    void gerarExportacaoTX2NFe(QStringList& lista, double id_nota);
    void gerarObsContTX2NFe(QStringList& lista, double id_nota);
    void gerarTX2NFeAutorizaXML(QStringList& lista, double id_nota);
    void gerarItensTX2NFe(QStringList& lista, double id_nota);
    void gerarDITX2NFe(QStringList& lista, double id_item_nota);
    void gerarCreditoPresumidoTX2NFe(QStringList& lista, double id_item_nota);
    // The item's container product: its drawback and export registration as
    // plain item fields.
    void gerarTX2NFeItemExportacao(QStringList& lista, double id_item_nota);
    void gerarDetExportTX2NFe(QStringList& lista, double id_item_nota);
    void gerarOrigemCombustivelTX2NFe(QStringList& lista, double id_item_nota);
    void gerarPagamentoTX2NFe(QStringList& lista, double id_nota_fiscal);
    void gerarEmailTX2NFe(QStringList& lista, double id_nota);

    // The environment letter the queries receive: the label's first
    // character, "P" when none is shown.
    QString letraAmbiente() const;
    // Statements run so far (queries opened).
    int comandos() const { return m_comandos; }

private:
    db::Query& abre(db::Query& q);
    db::Query& reabre(db::Query& q, const char* parametro, double id);
    // One group block per row; the query closed after.
    void blocos(QStringList& lista, const QString& grupo, db::Query& q, const char* parametro, double id);
    // The first row's fields as plain fields of the block open.
    void camposPrimeiraLinha(QStringList& lista, db::Query& q, const char* parametro, double id);
    // The company, model and note switches of the NF-e being written.
    void preparaNota(double id_nota, double empresa);
    bool notaVigente(const QString& codigo, double versao) const;
    double vigencia(const QString& codigo, double versao) const;
    int tipoDocumentoNFe(double id_nota) const;

    EdocManagerCore& m_nucleo;
    TContextoTX2NFe m_contexto;
    db::Database* m_banco;
    double m_idNota = -1;
    double m_empresa = 0;
    QString m_modelo;
    int m_comandos = 0;
    struct Consultas;
    std::unique_ptr<Consultas> m_q;
};
