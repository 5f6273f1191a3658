#pragma once

#include "platform/report/Document.h"

#include <QString>

#include <memory>

class EdocManagerCore;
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

// The conference DACTE of the web-API manager: the CT-e of key list 5 (or,
// for manual CT-e, of key list 25 in the freight-document twin `ppRCT`)
// laid out like the road DACTE, one page per CT-e and driver, marked
// "Documento" "sem" "Valor Fiscal" across it.
class TDacteConferencia {
public:
    explicit TDacteConferencia(db::Database* banco);
    ~TDacteConferencia();
    TDacteConferencia(const TDacteConferencia&) = delete;
    TDacteConferencia& operator=(const TDacteConferencia&) = delete;

    // Opens the CT-e of key list 25 (manual) or 5; false when none has a driver.
    bool abre(bool manual);
    // The report of the list opened last: `ppRCT` for manual CT-e.
    report::Report& relatorio();
    report::Document gera();
    void visualiza(QWidget* dono);

    // The sheet counter: reset before each preview, one more per page.
    int contadorPaginas = 0;

    std::unique_ptr<db::Query> Q_DacteConferencia;
    std::unique_ptr<db::Query> Q_DocDacte;
    std::unique_ptr<db::Query> Q_ServicoDacte;
    std::unique_ptr<db::Query> Q_DacteTransportador;
    std::unique_ptr<report::Report> DacteConferencia;
    std::unique_ptr<report::Report> ppRCT;

    void ppHeaderBand1BeforePrint(report::Report& relatorio);
    void ppDetailBand4BeforePrint();
    void Q_DacteConferenciaAfterOpen();

private:
    void cria(report::Report& r, const QString& nome);

    bool m_manual = false;
    std::unique_ptr<report::DatasetRowSource> m_dacte, m_documentos, m_servicos, m_transportador;
};

// The conference previews asked for: the CT-e of key list 5
// (`DacteConferencia`) and the manual ones of key list 25 (`ppRCT`), each
// shown on the screen in a preview owned by `dono` while the operation
// buttons are off; a list whose CT-e have no row shows nothing.
void VisualizaConferenciaCTe(EdocManagerCore& nucleo, bool conferencia, bool manual, QWidget* dono);

// The national CT-e portal named in the DACTE's consultation hint.
QString PortalConsultaCTe();
