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
class DatasetRowSource;
class ImageControl;
class Label;
class Report;
} // namespace report

// The items and the instalments (above 0) of one document of a conference
// report, by `:id_nota_fiscal`.
QString SqlDanfeConferenciaItem();
QString SqlDanfeConferenciaFatura();

// The conference DANFE of the web-API manager: the NF-e of key list 5 laid
// out like the DANFE, one page group per document with its items and
// duplicates, marked across the page ("Documento" "para" "Conferência", or
// "Documento" " " "Cancelado" for a cancelled document).
class TDanfeConferencia {
public:
    explicit TDanfeConferencia(db::Database* banco);
    ~TDanfeConferencia();
    TDanfeConferencia(const TDanfeConferencia&) = delete;
    TDanfeConferencia& operator=(const TDanfeConferencia&) = delete;

    // Opens the documents of key list 5; false when there is none.
    bool abre();
    // The three marks of the group header.
    void marcas(const QString& primeira, const QString& segunda, const QString& terceira);
    report::Document gera();
    // On the default printer, without a dialog.
    void imprime();
    // In the preview window owned by `dono`.
    void visualiza(QWidget* dono);

    std::unique_ptr<db::Query> Q_DanfeConferencia;
    std::unique_ptr<db::Query> Q_DanfeConferenciaItem;
    std::unique_ptr<db::Query> Q_DanfeConferenciaFatura;
    std::unique_ptr<report::Report> Relatorio;

    void RelatorioBeforePrint();
    void ppGroupHeaderBand2BeforePrint();
    void ppDetailBand2BeforePrint();

private:
    std::unique_ptr<report::DatasetRowSource> m_ppDanfe, m_ppItem, m_ppFatura;
    report::ImageControl* m_logo = nullptr;
    report::Label* m_marcas[3] = {};
};
