/*
 * Prepares a grid whose first column is the only one the user can edit.
 */
#include "module/edoc_manager/core/U_eDoc_Grades.h"

#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QStyle>

void colunaSelecaoEdoc(ui::DataGrid& grade)
{
    for (int i = 1; i < grade.ColumnCount(); ++i)
        grade.Columns(i).ReadOnly = true;
    // Column 0 is taken without a count test, so the columns must already exist.
    ui::GridColumn& sel = grade.Columns(0);
    sel.ReadOnly = false;
    sel.Kind = ui::ColumnKind::CheckBox;
    sel.ValueChecked = QStringLiteral("1");
    sel.ValueUnchecked = QStringLiteral("0");
    const QStyle* estilo = QApplication::style();
    // For example, an indicator of 13 pixels with a margin of 2 gives 13 + 4 + 8 = 25.
    sel.Width = estilo->pixelMetric(QStyle::PM_IndicatorWidth) +
                2 * estilo->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
}
