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
class Group;
class ImageControl;
class Label;
class Report;
} // namespace report

// Settings of the NFS-e conference copy (module settings): the city hall's
// title and address lines and the rate of the approximate taxes (percent).
extern const QString ConfiguracaoTituloPrefeituraNFSe;
extern const QString ConfiguracaoEnderecoPrefeituraNFSe;
extern const QString ConfiguracaoAliquotaTributosNFSe;

// The conference copy of the NFS-e of key list 5, laid out like the city
// hall's NFS-e: one page group per document with its instalments, the
// taker, the services, the withholdings and the totals. Both managers'
// NFS-e previews show it for the documents the service cannot print.
class TRelatorioNFSe {
public:
    explicit TRelatorioNFSe(db::Database* banco);
    ~TRelatorioNFSe();
    TRelatorioNFSe(const TRelatorioNFSe&) = delete;
    TRelatorioNFSe& operator=(const TRelatorioNFSe&) = delete;

    // Opens the documents of key list 5; false when there is none.
    bool abre();
    report::Document gera();
    // In the preview window owned by `dono`.
    void visualiza(QWidget* dono);

    std::unique_ptr<db::Query> Q_DanfeConferenciaNFSe;
    std::unique_ptr<db::Query> Q_DanfeConferenciaItem;
    std::unique_ptr<db::Query> Q_DanfeConferenciaFatura;
    std::unique_ptr<report::Report> RelatorioNFSe;

    void RelatorioNFSeBeforePrint();
    void ppGroupHeaderBand9BeforePrint();
    void ppDetailBand19BeforePrint();

private:
    void criaCabecalho();
    void criaGrupo();
    void criaItens();
    void criaRodape();

    std::unique_ptr<report::DatasetRowSource> m_ppDanfeNFSe, m_ppItem, m_ppFatura;
    report::ImageControl* ppImage5 = nullptr;
    report::Group* m_grupo = nullptr;
    // The master's approximate taxes, printed after the items.
    report::Label* m_tributos = nullptr;
};
