/*
 * Turns a grid on the screen into a printed listing. GridListagem takes a snapshot of the grid's
 * columns and its dataset; CriaRelatorio then makes the dataset the report's row source and hands
 * the columns one by one to AdicionaColunaListagem, which places a title and a data text and deals
 * with the page width. The classic listing uses the alignments found in the grid, while the 5
 * listing works them out from the field types. Each constructor also stores its object in a global
 * pointer, which the destructor clears if it still points there.
 */
#include "module/framework/C_Listagem.h"

#include "platform/db/Dataset.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"

#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

TF_Listagem* F_Listagem = nullptr;
TF_Listagem5* F_Listagem5 = nullptr;

namespace {

// How far the footer's emission and page controls move on a landscape page.
constexpr double kDeslocamentoPaisagem = 328;

// The band pointers are passed by reference, so this fills the caller's own ColumnHeaderBand1 and
// DetailBand1. It must run before CriaRelatorio, which dereferences both.
void preparaListagem(TF_Relatorio_Default& r, report::Band*& header, report::Band*& detail)
{
    r.QRShape1->visible = false;
    r.QRShape2->visible = false;
    r.QRLabel5->left = 435;
    r.QRSysData1->left = 496;
    r.QRLabel6->left = 624;
    r.QRSysData2->left = 676;
    header = &r.QuickRep.addBand(report::BandType::ColumnHeader, u"ColumnHeaderBand1"_s, 18);
    detail = &r.QuickRep.addBand(report::BandType::Detail, u"DetailBand1"_s, 14);
}

bool numericoClassico(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::Float;
}

bool numericoView(db::FieldType type)
{
    // A wider test than the classic one: a String field gives false there and true here, so it
    // ends up right aligned in a listing that uses this rule.
    return numericoClassico(type) || type == db::FieldType::String || type == db::FieldType::DateTime;
}

report::Alignment alinhamentoDe(Qt::Alignment alignment)
{
    // Right is tested first, and an empty or purely vertical alignment falls through to Left.
    if (alignment & Qt::AlignRight)
        return report::Alignment::Right;
    if (alignment & Qt::AlignHCenter)
        return report::Alignment::Center;
    return report::Alignment::Left;
}

} // namespace

TGridListagem GridListagem(const QTableView& Grid)
{
    TGridListagem resultado;
    // The cast gives null for another kind of model, a proxy included. The result then has no
    // dataset, and CriaRelatorio returns without adding columns.
    const auto* modelo = qobject_cast<const ui::DatasetModel*>(Grid.model());
    if (!modelo)
        return resultado;
    resultado.DataSet = modelo->dataset();
    const QHeaderView* cabecalho = Grid.horizontalHeader();
    for (int visual = 0; visual < modelo->columnCount(); ++visual) {
        // Columns can be dragged, so the visual position is mapped to the model's index. If the
        // user moved column 2 to the front, visual 0 gives logical 2, and that column is listed
        // first.
        const int logica = cabecalho->logicalIndex(visual);
        const ui::GridColumn& c = modelo->column(logica);
        TColunaListagem coluna;
        coluna.FieldName = c.FieldName;
        coluna.Caption = modelo->caption(logica);
        coluna.Visible = c.Visible && !Grid.isColumnHidden(logica);
        // A hidden column has no width on the screen: its own width counts.
        coluna.Width = coluna.Visible || c.Width <= 0 ? Grid.columnWidth(logica) : c.Width;
        // Titles keep the header's alignment; cells the column's, where an
        // empty one puts numbers to the right, as the grid draws them.
        Qt::Alignment alinhamento = c.Alignment;
        // The column's own alignment wins. Without one, check boxes and buttons are centred; other
        // columns need a field lookup, and an unknown field stays left aligned.
        if (!alinhamento && (c.Kind == ui::ColumnKind::CheckBox || c.Kind == ui::ColumnKind::Button))
            alinhamento = Qt::AlignHCenter;
        else if (!alinhamento && resultado.DataSet) {
            const db::Field* campo = resultado.DataSet->FindField(c.FieldName);
            if (campo && numericoClassico(campo->DataType()))
                alinhamento = Qt::AlignRight;
        }
        coluna.Alignment = alinhamentoDe(alinhamento);
        coluna.TitleAlignment = alinhamentoDe(cabecalho->defaultAlignment());
        resultado.Columns.push_back(coluna);
    }
    return resultado;
}

TGridListagem GridListagem(const ui::DataGrid& Grid)
{
    return GridListagem(*Grid.view());
}

bool AdicionaColunaListagem(TF_Relatorio_Default& Relatorio, report::Band& Cabecalho, report::Band& Detalhe,
                            const TColunaListagem& Coluna, report::Alignment AlinhamentoTitulo,
                            report::Alignment AlinhamentoTexto)
{
    auto label = std::make_unique<report::Label>();
    label->name = u"Label_"_s + Coluna.FieldName;
    label->text = Coluna.Caption;
    label->width = Coluna.Width;
    label->top = 2;
    label->height = 16;
    QFont bold = Relatorio.QuickRep.font;
    bold.setBold(true);
    label->font = bold;
    label->alignment = AlinhamentoTitulo;
    // The label's left edge is read back after it joins the band, and the data text below takes
    // the same left and width, so that title and values line up.
    auto& header = static_cast<report::Label&>(Cabecalho.appendControl(std::move(label)));

    auto& text =
        Detalhe.add<report::DataText>(u"Text_"_s + Coluna.FieldName, {header.left, 0, header.width, 14});
    text.field = Coluna.FieldName;
    text.font = QFont(u"Arial"_s, 9);
    text.alignment = AlinhamentoTexto;

    auto& page = Relatorio.QuickRep.page;
    // Only a portrait page is turned, so the footer controls move once, however many columns
    // follow. With the shift of 328, QRLabel5 goes from 435 to 763 and QRSysData2 from 676 to
    // 1004.
    if (text.right() > Detalhe.width() && page.orientation == report::Orientation::Portrait) {
        page.orientation = report::Orientation::Landscape;
        for (report::Control* c : {static_cast<report::Control*>(Relatorio.QRLabel5),
                                   static_cast<report::Control*>(Relatorio.QRSysData1),
                                   static_cast<report::Control*>(Relatorio.QRLabel6),
                                   static_cast<report::Control*>(Relatorio.QRSysData2)})
            c->left += kDeslocamentoPaisagem;
    }
    // Measured again, because the page may just have been turned. Title and text are removed
    // together so the bands stay in step, and neither reference is used afterwards. The page stays
    // landscape even if the column is dropped.
    if (text.right() > Detalhe.width()) {
        Detalhe.removeControl(&text);
        Cabecalho.removeControl(&header);
        return false;
    }
    return true;
}

TF_Listagem::TF_Listagem()
{
    preparaListagem(*this, ColumnHeaderBand1, DetailBand1);
    F_Listagem = this;
}

TF_Listagem::~TF_Listagem()
{
    // m_source is destroyed after this body but before the base that holds QuickRep, so the report
    // has to let go of the source first.
    QuickRep.setSource(nullptr);
    if (F_Listagem == this)
        F_Listagem = nullptr;
}

void TF_Listagem::CriaRelatorio(const TGridListagem& Grid)
{
    if (!Grid.DataSet)
        return;
    // The member keeps the row source alive for as long as the report points to it. The bands are
    // not cleared here, so a further call adds its columns to those already there.
    m_source = std::make_unique<report::DatasetRowSource>(*Grid.DataSet);
    QuickRep.setSource(m_source.get());
    for (const TColunaListagem& coluna : Grid.Columns) {
        if (coluna.Visible)
            AdicionaColunaListagem(*this, *ColumnHeaderBand1, *DetailBand1, coluna, coluna.TitleAlignment,
                                   coluna.Alignment);
    }
}

TF_Listagem5::TF_Listagem5()
{
    preparaListagem(*this, ColumnHeaderBand1, DetailBand1);
    ShapeRodape->visible = false;
    F_Listagem5 = this;
}

TF_Listagem5::~TF_Listagem5()
{
    QuickRep.setSource(nullptr);
    if (F_Listagem5 == this)
        F_Listagem5 = nullptr;
}

void TF_Listagem::CriaRelatorio(const ui::DataGrid& Grid)
{
    CriaRelatorio(GridListagem(Grid));
}

void TF_Listagem5::CriaRelatorio(const ui::DataGrid& Grid, TOrigem Origem)
{
    CriaRelatorio(GridListagem(Grid), Origem);
}

void TF_Listagem5::CriaRelatorio(const TGridListagem& Grid, TOrigem Origem)
{
    if (!Grid.DataSet)
        return;
    m_source = std::make_unique<report::DatasetRowSource>(*Grid.DataSet);
    QuickRep.setSource(m_source.get());
    for (const TColunaListagem& coluna : Grid.Columns) {
        if (Origem == TOrigem::BandedView && !coluna.Visible)
            continue;
        const db::Field* field = Grid.DataSet->FindField(coluna.FieldName);
        // A column without a matching field counts as not numeric. A String field is left aligned
        // under GridClassico but right aligned under TableView or BandedView, and its title
        // follows it.
        const bool numerico = field && (Origem == TOrigem::GridClassico ? numericoClassico(field->DataType())
                                                                        : numericoView(field->DataType()));
        const auto alinhamento = numerico ? report::Alignment::Right : report::Alignment::Left;
        AdicionaColunaListagem(*this, *ColumnHeaderBand1, *DetailBand1, coluna, alinhamento, alinhamento);
    }
}
