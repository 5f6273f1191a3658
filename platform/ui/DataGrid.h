#pragma once

#include "platform/ui/DatasetModel.h"
#include "platform/ui/Event.h"

#include <QTableView>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class QTimer;

namespace ui {

class GridBar;
class GridView;

// A data grid: a table view over a DatasetModel with the grid pack's
// features the screens use.
// - Columns (FieldName, Caption, Width, Visible, alignment, display format,
//   check-box / button / hyperlink kinds) and bands over them (addBand).
// - Title click: OnTitleClick, when set, gets the column (a list form
//   rewrites its ORDER BY); otherwise the rows are sorted in memory,
//   ascending first, a second click descending.
// - Footer: sums, counts, averages, minimum and maximum per column, with
//   the model's OnFooterText for custom texts.
// - Cell colours, bold and strike-out through the model's OnCellStyle.
// - Check-box columns post each click; OnButtonClick / OnLinkClick for
//   button and hyperlink columns.
// - ApplyBestFit, multi-select (SelectedRows), incremental search by typing
//   on a column, and a master-detail expand that shows a detail grid under
//   the current row over a detail data source that follows the master.
// - The current row follows the dataset's cursor and moves it; the current
//   column stays through the dataset's changes (a post, a reopen). Enter
//   moves to the next column, wrapping to the first. While a cell editor is
//   open, the cell stays on its record whatever the commit does to the
//   dataset (posts that re-sort it, code that walks it); the cell follows
//   the dataset again when the editor closes.
// - Grouping, where the screen allows it: the column header's context menu
//   groups the rows by that column ("Agrupar por esta coluna") or ends the
//   grouping ("Desagrupar"); a click on a group row, or + and - on it,
//   expands and collapses it (the model keeps the groups).
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    db::DataSource* DataSource() const { return m_model->DataSource(); }
    void setDataSource(db::DataSource* source);
    DatasetModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    // Columns; after changing Columns(i), call applyColumns().
    int addColumn(const GridColumn& column);
    int addColumn(const QString& fieldName, const QString& caption, int width = 0);
    int ColumnCount() const { return m_model->columnCount(); }
    GridColumn& Columns(int index) { return m_model->column(index); }
    // The column of a field, or nullptr.
    GridColumn* ColumnByFieldName(const QString& fieldName);
    void applyColumns();

    void addBand(const GridBand& band);
    const std::vector<GridBand>& bands() const { return m_bands; }

    void setFooterVisible(bool visible);
    bool footerVisible() const;
    QString footerText(int column) const { return m_model->footerText(column); }

    // Title clicks. With a handler the grid does not sort by itself.
    Event<DataGrid*, int> OnTitleClick;
    // A click on a title as the user does it.
    void clickTitle(int column);
    Event<DataGrid*, int, int> OnButtonClick; // row, column
    Event<DataGrid*, int, int> OnLinkClick;
    Event<DataGrid*> OnDblClick;
    // The user moved the current cell off a column (keys, clicks, Enter,
    // Tab out of a cell editor): the field name of the column left. It runs
    // after the cell's editor wrote its value. A handler that fails (the
    // silent abort, or an error, which is shown) sends the current cell back
    // to that column, unless it moved the cell itself. Moves made by code
    // (setCurrentColumn, also from within the handler) are not reported.
    Event<DataGrid*, const QString&> OnColExit;

    void ApplyBestFit();

    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // View rows selected, ascending; the current row when none is.
    std::vector<int> SelectedRows() const;
    // Selects view rows (replacing the selection).
    void selectRows(const std::vector<int>& rows);

    // Incremental search on the current column: typed characters extend
    // the search text (reset after a pause or a column change) and the
    // grid moves to the first row whose text starts with it, ignoring case.
    void setIncSearch(bool on) { m_incSearch = on; }
    bool incSearch() const { return m_incSearch; }
    bool searchText(const QString& text);
    QString currentSearch() const { return m_search; }

    // Master-detail: the detail grid shows the detail source's dataset
    // (a query that follows the master). Expanded rows show it under them.
    DataGrid* setDetail(db::DataSource* detailSource);
    DataGrid* detailGrid() const { return m_detail; }
    void expandRow(int row);
    void collapse();
    int expandedRow() const { return m_expanded; }

    int currentColumn() const;
    void setCurrentColumn(int column);

    // Grouping by the user through the header's context menu.
    void setGroupingEnabled(bool on);
    bool groupingEnabled() const { return m_groupingEnabled; }
    void groupBy(int column);
    void ungroup();
    // The header's context menu for a column (the caller shows or runs it;
    // it goes when closed).
    QMenu* headerMenu(int column);
    // A click on a group row: expands or collapses it.
    void toggleGroup(int row);
    Event<DataGrid*, int> OnGroupCollapsed; // group

    // The columns shown, in view order (for export and printing).
    std::vector<int> visibleColumns() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridView;
    void syncCurrent(int row);
    void editEnded();
    // The open cell editor that has the focus, or nullptr.
    QWidget* cellEditor() const;
    void moveToColumn(int column);
    void columnExited(const QModelIndex& current, const QModelIndex& previous);
    void nextColumn();
    bool searchKey(QChar ch);
    void placeDetail();
    void updateBars();
    void placeGroupSpans();

    DatasetModel* m_model;
    QTableView* m_view;
    GridBar* m_bandBar;
    GridBar* m_footerBar;
    std::vector<GridBand> m_bands;
    bool m_multiSelect = false;
    bool m_incSearch = true;
    QString m_search;
    int m_searchColumn = -1;
    QTimer* m_searchTimer;
    DataGrid* m_detail = nullptr;
    int m_expanded = -1;
    int m_detailHeight = 150;
    bool m_syncing = false;
    bool m_resetting = false;  // the model is resetting: the view's moves do not move the dataset
    bool m_colExiting = false; // no column exit is reported
    int m_keptColumn = -1;     // the current column across a model reset
    bool m_groupingEnabled = false;
};

} // namespace ui
