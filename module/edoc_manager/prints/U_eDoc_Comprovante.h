#pragma once

#include "platform/report/Document.h"

#include <QString>

#include <memory>

class QWidget;
namespace db {
class Database;
class Query;
} // namespace db
namespace report {
class Band;
class DatasetRowSource;
class ImageControl;
class Label;
class Report;
} // namespace report

// The delivery receipts of the selected outgoing invoices (key list 1) and
// the list of their NF-e stubs (key list 13). A receipt page holds a fixed
// number of item lines: a filler band takes the room of the lines a page
// does not use, so the totals, the titles and the stub sit at the same
// height on every page; only an invoice's last page shows its totals.
class TComprovanteEntrega {
public:
    // `vias` copies of every page: with more than one each copy is a page
    // of its own, labelled "1a. Via", "2a. Via", ...; with one the label
    // says "2a. Via" from the report's second page on.
    explicit TComprovanteEntrega(db::Database* banco, int vias = 1);
    ~TComprovanteEntrega();
    TComprovanteEntrega(const TComprovanteEntrega&) = delete;
    TComprovanteEntrega& operator=(const TComprovanteEntrega&) = delete;

    // The receipt pages of the invoices of key list 1, `linhas` item lines
    // a page; false when there is no page.
    bool abreComprovante(int linhas);
    report::Document geraComprovante();
    // The stubs of the NF-e of key list 13; false when there is none.
    bool abreCanhotos();
    report::Document geraCanhotos();

    std::unique_ptr<db::Query> Q_ComprovanteQuebra;
    std::unique_ptr<db::Query> Q_Comprovante;
    std::unique_ptr<db::Query> Q_ComprovanteTitulos;
    std::unique_ptr<db::Query> Q_ComprovanteTotal;
    std::unique_ptr<db::Query> Q_ComprovanteRastreabilidade;
    std::unique_ptr<db::Query> Q_Canhotos;
    std::unique_ptr<db::Query> Q_ParametrosVendas;
    std::unique_ptr<report::Report> ppComprovante;
    std::unique_ptr<report::Report> ppCanhotos;

    void ppDetailBand8BeforePrint();
    void ppTitleBand4BeforePrint();
    void ppDetailBand10AfterPrint();
    void ppGroupFooterBand4BeforePrint();
    void ppSummaryBand5BeforePrint();
    void ppSummaryBand5AfterPrint();
    void ppGroupHeaderBand7BeforePrint();

private:
    void criaComprovante();
    void criaRastreabilidade(report::Band& sumario);
    void criaCanhotos();

    int m_linhas = 13;
    int m_vias = 1;
    std::unique_ptr<db::Query> m_rastreioPedido; // the traced batches of one order
    std::unique_ptr<report::DatasetRowSource> m_quebra;
    std::unique_ptr<report::DatasetRowSource> m_itens, m_titulos, m_rastreabilidade, m_canhotos;
    report::Band* m_enchimento = nullptr;
    report::Band* m_recibo = nullptr;
    report::Band* m_linhaItem = nullptr;
    report::Label* m_pagina = nullptr;
    report::Label* m_paginas = nullptr;
    report::Label* m_via = nullptr;
    report::Label* m_itensRotulo = nullptr;
    report::Label* m_pontilhado = nullptr;
    report::Label* m_totais[4] = {}; // items, volumes, weight, value
    report::Label* m_dadosRecibo = nullptr;
    report::ImageControl* m_logoRastreabilidade = nullptr;
    report::ImageControl* m_logoCanhotos = nullptr;
    bool m_detalheImpresso = false;
};

// The order category's GERA_DOC_SEM_VALIDADE_FISCAL of an outgoing invoice
// (0 without one).
int geraDocSemValidadeFiscal(db::Database* banco, double idNotaFiscal);
