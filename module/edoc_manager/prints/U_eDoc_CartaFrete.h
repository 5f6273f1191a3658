#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
class Dataset;
class Query;
class UpdateSql;
} // namespace db
namespace report {
class BarcodeControl;
class Control;
class DatasetRowSource;
class ImageControl;
class Label;
class Report;
} // namespace report

// What the freight letter needs of the manager that prints it.
struct TContextoCartaFrete {
    // Key list 1 filled with the CT-e ticked, the selection reopened.
    std::function<db::Query&()> selecionarCTe;
    std::function<void(bool)> habilitarBotoes;
};

// The freight letters of the selected subcontracted CT-e: one A4 page per
// letter in three copies (advance receipt, driver's copy, the letter). The
// first print of a letter is logged; a letter printed before is printed
// again as a draft marked "Sem Valor" unless the user may take real second
// copies. The notices, the third copy's title and the issuer header follow
// the letter's CIOT registration and the carrier's wish.
class TCartaFrete {
public:
    TCartaFrete(db::Database* banco, TContextoCartaFrete contexto);
    ~TCartaFrete();
    TCartaFrete(const TCartaFrete&) = delete;
    TCartaFrete& operator=(const TCartaFrete&) = delete;

    db::Query& Q_CartaFrete() { return *m_Q_CartaFrete; }
    db::Query& Q_CartaFreteImpressa() { return *m_Q_CartaFreteImpressa; }
    db::Query& qryImpressaocartaFrete() { return *m_qryImpressaocartaFrete; }
    report::Report& ppCartaFrete() { return *m_ppCartaFrete; }

    // The report's elements the print rules change.
    report::Label* pplblSemValor1 = nullptr;
    report::Label* pplblSemValor2 = nullptr;
    report::Label* pplblSemValor3 = nullptr;
    report::Label* ppMemo1 = nullptr;
    report::Label* ppMemo2 = nullptr;
    report::Label* ppMemo3 = nullptr;
    report::Label* pplblcontrato = nullptr;
    report::Label* ppLabel278 = nullptr;
    report::Label* ppLabel153 = nullptr;
    report::Label* ppLabel218 = nullptr;
    report::ImageControl* ppLogoEmpresa = nullptr;
    report::ImageControl* ppLogoEmpresa1 = nullptr;
    report::ImageControl* ppLogoEmpresa2 = nullptr;
    // The issuer header of the three copies: logos, texts and their labels,
    // and the copy titles.
    std::vector<report::Control*> cabecalho;
    // The letter number as a Code 128 barcode in each copy; hidden unless
    // the manager prints it.
    std::vector<report::BarcodeControl*> codigosBarras;
    void mostraCodigoBarras(bool mostrar);

    // True prints on the default printer without a dialog; false previews.
    void imprimeCartaFrete(bool p_imprimir);
    void reimprimirCartaFrete(bool p_imprimir);
    void imprimirCartaFreteImpressa(bool p_imprimir);
    void registrarImpressaoCartaFrete(double sequencial_carta_frete);
    void qryImpressaocartaFreteAfterInsert();
    void qryImpressaocartaFreteAfterPost();
    void ppCartaFreteBeforePrint();
    void verificarCabecalhoCartaFrete();
    void exibirCabecalhoCartaFrete();
    void ppDetailBand7BeforePrint();
    // The incoming invoices of the letters of the last print.
    void geraNotaEntradaCartaFrete();

private:
    void criaRelatorio();
    void mostraSemValor(bool mostrar);
    // The report over the given letters, printed or previewed; a failure
    // reaches the caller.
    void imprime(report::DatasetRowSource& fonte, bool p_imprimir);
    // One print-log row per letter of the query, together.
    void registraImpressoes(db::Query& cartas);

    db::Database* m_banco;
    TContextoCartaFrete m_contexto;
    // Before the log query, which must go first.
    std::unique_ptr<db::UpdateSql> m_updImpressaoCartaFrete;
    std::unique_ptr<db::Query> m_Q_CartaFrete, m_Q_CartaFreteImpressa, m_qryImpressaocartaFrete;
    std::unique_ptr<report::DatasetRowSource> m_DS_CartaFrete, m_dsCartaFreteImpressa;
    report::DatasetRowSource* m_fonte = nullptr; // the letters the report prints now
    std::unique_ptr<report::Report> m_ppCartaFrete;
};
