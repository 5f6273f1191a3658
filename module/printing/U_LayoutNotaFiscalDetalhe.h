#pragma once

#include "module/framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <memory>
#include <vector>

class QGroupBox;
class QPushButton;
class TF_LayoutNotaFiscal;

namespace report {
class DatasetRowSource;
class Designer;
class Report;
} // namespace report

namespace ui {
class DataEdit;
}

// A report pipeline: data a layout refers to by the pipeline's name, read
// from a data source's dataset.
struct TppDBPipeline {
    QString Name;
    QString UserName;
    db::DataSource* DataSource = nullptr;
    bool Visible = true;
    std::unique_ptr<report::DatasetRowSource> Fonte;
    TppDBPipeline();
    ~TppDBPipeline();
};

// "Detalhes Layout Nota Fiscal": a layout's description and, through
// "Abrir Arquivo", its template in the report designer, offering the data
// the managers print layouts with.
class TF_LayoutNotaFiscalDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_LayoutNotaFiscalDetalhe(TF_LayoutNotaFiscal& Lista);
    ~TF_LayoutNotaFiscalDetalhe() override;

    ui::DataEdit* DBText1 = nullptr;         // ID_LAYOUT_NOTA_FISCAL
    ui::DataEdit* DBEditDescricao = nullptr; // DESCRICAO, upper case
    QGroupBox* GroupBox1 = nullptr;          // "Layout"
    QPushButton* B_AbrirArquivo = nullptr;

    // The layout's row as the template's store: the template is read from
    // and saved to its LAYOUT, found by DESCRICAO.
    db::Query ppQ_Reports;
    db::UpdateSql ppUpd_Reports;

    db::Query Q_NotaFiscal;
    db::DataSource DS_NotaFiscal;
    db::Query Q_ItemNota;
    db::DataSource DS_ItemNota;
    db::Query Q_Imprime_Comprovante_Retencao;
    db::DataSource DS_Imprime_Comprovante_Retencao;

    report::Designer* RB_Designer = nullptr;
    std::unique_ptr<report::Report> CurrentReport;
    std::vector<std::unique_ptr<TppDBPipeline>> Pipelines;

    void B_AbrirArquivoClick();
    void DesignReport();
    void LoadReport();
    void NewReport();
    void AtualizaQuerysReport();
    void DestroiFonteDados();
    void DesignerClose(QObject* Sender, bool& CanClose);
    // Writes the template into the layout's LAYOUT in a transaction of its
    // own (the template's save to the database).
    void GravaModelo(report::Report& Modelo);

    // The pipeline of that name; nullptr when there is none.
    TppDBPipeline* Pipeline(const QString& Nome) const;

private:
    TF_LayoutNotaFiscal& m_lista;
};

extern TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe;
