#pragma once

#include "platform/db/DataSource.h"
#include "platform/ui/GridColumn.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

// A table model over the dataset of a data source: one row per visible
// record, read in place (Dataset::ValueAt, no copy of the rows), one column
// per GridColumn. It follows the dataset: a position change is announced
// with currentRowChanged, a field change refreshes the current row, the rest
// resets the model. Rows can be shown in reverse (a descending in-memory
// sort over the dataset's ascending IndexFieldNames); rowOfRecord() and
// recordOfRow() translate. Footer values (sum, count, ...) are computed over
// all rows when first asked after a change.
//
// Grouping: with a group column the records are grouped by that column's
// value (groups in ascending order, records in the view's order within each)
// and every group starts with a group row, which has no record
// (recordOfRow() is -1). A collapsed group lists only its group row. The
// dataset's current record stays in sight: when the dataset moves to a
// record of a collapsed group, that group is expanded; while the current
// record's group is collapsed by hand, currentRow() is its group row.
class DatasetModel : public QAbstractTableModel, public db::DatasetListener {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    db::DataSource* DataSource() const { return m_source; }
    void setDataSource(db::DataSource* source);
    db::Dataset* dataset() const;

    // Columns. After changing them through column(), call columnsChanged().
    int addColumn(const GridColumn& column);
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index) { return m_columns.at(std::size_t(index)); }
    const GridColumn& column(int index) const { return m_columns.at(std::size_t(index)); }
    void columnsChanged();
    // The column of a field, or -1.
    int columnOf(const QString& fieldName) const;
    db::Field* field(int column) const;
    QString caption(int column) const;

    // Cells of a view row.
    rtl::Variant value(int row, int column) const;
    rtl::Variant valueAt(int row, const QString& fieldName) const;
    QString text(int row, int column) const;
    bool isChecked(int row, int column) const;
    CellStyle cellStyle(int row, int column) const;

    // Dataset records are numbered from 0 (RecNo - 1).
    int recordOfRow(int row) const;
    int rowOfRecord(int record) const;
    // The view row of the dataset's current record, -1 when none.
    int currentRow() const;
    // Moves the dataset to the view row.
    void setCurrentRow(int row);

    // In-memory sort: the dataset's IndexFieldNames becomes the column's
    // field, rows shown reversed for a descending order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_descending ? Qt::DescendingOrder : Qt::AscendingOrder; }

    // Grouping by a column (-1: none). Groups start collapsed, except the
    // current record's; a regrouping after a dataset change keeps the
    // expanded groups that still exist.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    bool grouped() const { return m_groupColumn >= 0; }
    int groupCount() const { return int(m_groups.size()); }
    // The group of a view row (group or record row), -1 when none.
    int groupOfRow(int row) const;
    bool isGroupRow(int row) const;
    // The view row of a group's own row.
    int groupRow(int group) const;
    int groupRecordCount(int group) const;
    QString groupText(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void collapseAllGroups();

    // Footer of a column: Null when it has none or no rows to sum.
    rtl::Variant footerValue(int column) const;
    QString footerText(int column) const;

    // Custom look of a cell (row and column of the view; the dataset does
    // not move, read values with valueAt()).
    std::function<void(int row, int column, CellStyle& style)> OnCellStyle;
    // Custom footer text; starts from the formatted value.
    std::function<void(int column, const rtl::Variant& value, QString& text)> OnFooterText;
    // Whether the view has a cell editor open (set by the grid).
    std::function<bool()> EditorOpen;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // db::DatasetListener
    void dataEvent(db::Dataset& dataset, db::DataEvent event, db::Field* field) override;
    void datasetDestroyed(db::Dataset& dataset) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void footerChanged();
    void groupExpanded(int group);
    void groupCollapsed(int group);

private:
    void resolveFields();
    void reset();
    // The dataset's current record, -1 when none.
    int currentRecord() const;
    // A dataset change the open editor can live through: the records are
    // as many as before and the view is not grouped.
    bool keepsRows() const;
    // The record last current moved to `to`: the rows between shift by one.
    void moveRecord(int from, int to);
    rtl::Variant computeFooter(int column) const;
    // Builds the groups from the records; `keep` keeps the expanded state
    // of the groups whose value still exists.
    void buildGroups(bool keep);
    // The rows from the groups and their states.
    void layoutRows();
    // Expands the group of the current record when it is collapsed.
    void showCurrent();
    int viewRows() const { return grouped() ? int(m_layout.size()) : m_rows; }
    QVariant groupData(int row, int column, int role) const;

    db::DataSource* m_source = nullptr;
    std::vector<GridColumn> m_columns;
    std::vector<db::Field*> m_fields;
    int m_rows = 0; // records
    int m_sortColumn = -1;
    bool m_descending = false;
    mutable std::vector<std::optional<rtl::Variant>> m_footer;

    struct Group {
        rtl::Variant Value;
        QString Key;
        std::vector<int> Records;
        bool Expanded = false;
    };
    int m_groupColumn = -1;
    std::vector<Group> m_groups;
    std::vector<int> m_layout;    // view row: record (>= 0) or -(group + 1)
    std::vector<int> m_rowOf;     // record: view row, -1 while its group is collapsed
    std::vector<int> m_groupOf;   // record: group
    std::vector<int> m_groupRows; // group: view row of its group row
    // Rows are coming or going: the view's moves of its current row then
    // do not move the dataset.
    bool m_regrouping = false;
    // The record current when the dataset last told the model.
    int m_lastRecord = -1;
};

} // namespace ui
