#pragma once

#include <functional>
#include <memory>

namespace db {
class Database;
class Query;
} // namespace db
namespace report {
class ImageControl;
class Report;
class ShapeControl;
class DatasetRowSource;
} // namespace report

// The fuel orders of the trips of the marked CT-e: one "ORDEM DE
// ABASTECIMENTO" page (210 x 148.5 mm) per open order, the dotted cut line
// on every other page, the company logo loaded once for the manager's life.
class TAbastecimentoViagem {
public:
    explicit TAbastecimentoViagem(db::Database* banco);
    ~TAbastecimentoViagem();
    TAbastecimentoViagem(const TAbastecimentoViagem&) = delete;
    TAbastecimentoViagem& operator=(const TAbastecimentoViagem&) = delete;

    db::Query& Q_CTE_Viagem_Abastecimento() { return *m_Q_CTE_Viagem_Abastecimento; }
    report::Report& ppRViagemAbastecimento() { return *m_ppRViagemAbastecimento; }
    report::ImageControl* ppImage1 = nullptr;
    report::ShapeControl* ppLinhaDivisoria = nullptr;

    // Key list 5 holds the CT-e. Printed on the default printer, or shown
    // in the preview; `antesDaPrevia` and `depoisDaPrevia` frame the preview
    // (the manager's buttons), the latter however it ends.
    void previewAbastecimentoViagem(bool p_imprimir, const std::function<void()>& antesDaPrevia = {},
                                    const std::function<void()>& depoisDaPrevia = {});
    void ppRViagemAbastecimentoBeforePrint();
    // On A4 paper: two orders a page, the cut line between them.
    void duasOrdensPorPagina();

private:
    void criaRelatorio();

    std::unique_ptr<db::Query> m_Q_CTE_Viagem_Abastecimento;
    std::unique_ptr<report::DatasetRowSource> m_fonte;
    std::unique_ptr<report::Report> m_ppRViagemAbastecimento;
};
