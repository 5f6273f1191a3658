#pragma once

#include "platform/ui/Form.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>

class QLabel;
class QProgressBar;

namespace db {
class Query;
}
namespace report {
class DatasetRowSource;
class ImageControl;
class Report;
} // namespace report

// The sequential numbers of the requested invoices.
using TNronf = QList<int>;
// Rows of four texts: the sequential number, the number, the series and the
// recipient of an invoice.
using TMnota = QList<std::array<QString, 4>>;

// The NF-e generator: turns a list of invoices of one document type into
// the free emitter's text file (emitter type 2, with a log row per invoice)
// or hands them to the company's NF-e web application (emitter type 1),
// with a conference print before. A small progress window; it holds the
// source queries and the conference report.
class TF_NFe : public ui::Form {
    Q_OBJECT
public:
    explicit TF_NFe(QWidget* AOwner = nullptr);
    ~TF_NFe() override;

    // Elements 1 to count of nronf (count is capped at the list's size);
    // tpnf one of "F", "A", "DE", "DS", "FE", "ES", "EC"; nfini the first
    // number of the test-environment renumbering of load invoices (-1 or
    // below: off); funcaoEmissor 1 for the interactive run. Failures arrive
    // as exceptions.
    void gerarNFe(const TNronf& nronf, int count, const QString& tpnf, double nfini, int funcaoEmissor);

    QLabel* lblBuscandoNFs = nullptr;
    QLabel* lblMontandoNFe = nullptr;
    QLabel* lblGravandoNFe = nullptr;
    QProgressBar* GaugeProgressao = nullptr;

    std::unique_ptr<db::Query> Q_NF;
    std::unique_ptr<db::Query> Q_NFItem;
    std::unique_ptr<db::Query> Q_NF_Referenciadas;
    std::unique_ptr<db::Query> Q_Lista;
    std::unique_ptr<db::Query> Q_infCpl;
    std::unique_ptr<db::Query> Q_Titulo;
    std::unique_ptr<db::Query> Q_TotalNFP;
    std::unique_ptr<db::Query> Q_NPR;
    std::unique_ptr<db::Query> Q_Log;
    std::unique_ptr<db::Query> Q_Relatorio;
    std::unique_ptr<db::Query> Q_RelatorioItens;
    std::unique_ptr<db::Query> Q_RelatorioFatura;

    // The conference print: one group per document, its items and duplicates.
    std::unique_ptr<report::Report> Relatorio;
    report::ImageControl* ppImage1 = nullptr;

    void RelatorioBeforePrint();
    void ppGroupHeaderBand2BeforePrint();
    void ppDetailBand2BeforePrint();

private:
    struct Parametros;
    struct Execucao;

    void leParametros(Parametros& P);
    void buscaNotas(Execucao& E, const TNronf& Notas);
    void montaNota(Execucao& E);
    QString informacoesAdicionais(const Execucao& E);
    QString notasProdutor();
    QString montaBloco(Execucao& E, qint64 Numero, QString Adicional);
    void registraLog(const Execucao& E, int Sequencial, const QString& Texto);
    void gravaArquivo(const Execucao& E);
    void listaNotasSemArquivo(const Execucao& E);
    void visualizaConferencia(const Execucao& E);
    void destaca(QLabel* Label, bool Negrito);
    void criaRelatorio();
    void criaCabecalhoRelatorio();
    void criaGrupoRelatorio();
    void criaItensRelatorio();

    std::unique_ptr<report::DatasetRowSource> m_fonteRelatorio;
    std::unique_ptr<report::DatasetRowSource> m_fonteItens;
    std::unique_ptr<report::DatasetRowSource> m_fonteFatura;
};

// The generator's window while a caller holds it.
extern TF_NFe* F_NFe;
