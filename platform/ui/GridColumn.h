#pragma once

#include "platform/ui/Colors.h"

#include <QString>
#include <Qt>

namespace ui {

enum class ColumnKind { Text, CheckBox, Button, HyperLink };
enum class FooterKind { None, Sum, Count, Average, Min, Max };

// One column of a data grid over a dataset field.
struct GridColumn {
    QString FieldName;
    QString Caption; // empty: the field's DisplayLabel or name
    int Width = 0;   // pixels; 0 keeps the view's default
    bool Visible = true;
    Qt::Alignment Alignment; // empty: numbers right, the rest left
    QString DisplayFormat;   // empty: the field's DisplayFormat
    ColumnKind Kind = ColumnKind::Text;
    bool ReadOnly = false; // a check-box column that is not read-only posts each click
    // A text column the user types into: the value goes to the field of the
    // cell's record, which is put into edit (not posted: the dataset's own
    // navigation and post rules decide when the row is stored).
    bool Editable = false;
    QString ValueChecked = QStringLiteral("True"); // check-box columns, as DataCheckBox
    QString ValueUnchecked = QStringLiteral("False");
    QString ButtonCaption = QStringLiteral("..."); // button columns; empty: the cell's text
    FooterKind Footer = FooterKind::None;
    QString FooterFormat; // FormatFloat mask of the footer; empty: the display format
};

// How one cell is drawn; OnCellStyle starts from the defaults.
struct CellStyle {
    TColor Color = clDefault; // background
    TColor FontColor = clDefault;
    bool Bold = false;
    bool StrikeOut = false;
    bool ShowButton = true; // button columns: this row shows its button
};

// A band over adjacent columns of a banded view.
struct GridBand {
    QString Caption;
    int FirstColumn = 0;
    int ColumnCount = 1;
};

} // namespace ui
