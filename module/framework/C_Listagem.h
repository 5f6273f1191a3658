#pragma once

#include "module/framework/C_Relatorio_Default.h"

#include "platform/report/Controls.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {
class Dataset;
}
namespace report {
class DatasetRowSource;
}
namespace ui {
class DataGrid;
}
class QTableView;

// One column of the grid a listing is built from, in the grid's order.
struct TColunaListagem {
    QString FieldName;
    QString Caption;
    int Width = 64;
    bool Visible = true;
    report::Alignment TitleAlignment = report::Alignment::Left; // classic grids
    report::Alignment Alignment = report::Alignment::Left;      // classic grids
};

// A grid as the listing reads it: its dataset (may be null) and columns.
struct TGridListagem {
    db::Dataset* DataSet = nullptr;
    std::vector<TColunaListagem> Columns;
};

// The columns of a grid over a dataset model as a listing reads them: every
// column in the order the user sees them, with its caption, its width on the
// screen, whether it is shown and its alignment. A view without a dataset
// model gives no dataset.
TGridListagem GridListagem(const QTableView& Grid);
TGridListagem GridListagem(const ui::DataGrid& Grid);

// The run-time listing of the classic line: a column header and a detail
// band built from a grid's visible columns. A grid wider than a portrait
// page turns the page to landscape once; a column that still does not fit is
// left out, the following ones still being tried.
class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();
    ~TF_Listagem() override;

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    void CriaRelatorio(const TGridListagem& Grid);
    void CriaRelatorio(const ui::DataGrid& Grid);

private:
    std::unique_ptr<report::DatasetRowSource> m_source;
};

// The 5 line's listing. Labels and texts of numeric fields are right
// aligned; which grid the listing comes from decides which columns count and
// which field types are numeric.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    enum class TOrigem {
        GridClassico, // every column; integer and float fields are numeric
        TableView,    // every column; strings and dates count as numeric too
        BandedView    // visible columns only; as TableView
    };

    TF_Listagem5();
    ~TF_Listagem5() override;

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    void CriaRelatorio(const TGridListagem& Grid, TOrigem Origem = TOrigem::GridClassico);
    void CriaRelatorio(const ui::DataGrid& Grid, TOrigem Origem = TOrigem::GridClassico);

private:
    std::unique_ptr<report::DatasetRowSource> m_source;
};

// The listings alive, as the list form reaches them.
extern TF_Listagem* F_Listagem;
extern TF_Listagem5* F_Listagem5;

// The shared construction step: adds one column's label and data text and
// applies the page rules. False when the column was left out.
bool AdicionaColunaListagem(TF_Relatorio_Default& Relatorio, report::Band& Cabecalho, report::Band& Detalhe,
                            const TColunaListagem& Coluna, report::Alignment AlinhamentoTitulo,
                            report::Alignment AlinhamentoTexto);
