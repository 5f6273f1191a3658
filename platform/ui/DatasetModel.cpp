/*
 * Presents a dataset as a Qt table, optionally grouped by one column, without moving the dataset's
 * cursor to read cells. resolveFields caches the field of each column and the record count,
 * buildGroups sorts records into groups, and layoutRows maps view rows to records; they must run
 * in that order. Rows are view positions and records are 0-based dataset positions, converted by
 * recordOfRow and rowOfRecord. Dataset events come in through dataEvent and end in a repaint, a
 * row move or a full reset, while view edits go back through setCurrentRow and setData.
 */
#include "platform/ui/DatasetModel.h"

#include "platform/ui/GridHint.h"

#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/FieldText.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QStyle>

#include <algorithm>

namespace ui {

namespace {

bool isNumeric(const db::Field* f)
{
    return f && (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer);
}

bool inValueList(const QString& values, const QString& text)
{
    // Matches whole entries: with "Y;1", the texts y and 1 match but Y;1 does not.
    for (const QString& v : values.split(u';'))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The order of group values: empty first, numbers and dates by value, the
// rest as text ignoring case.
int compareValues(const rtl::Variant& a, const rtl::Variant& b)
{
    // Two nulls must compare equal, or the sort that uses this would lack a consistent order.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto byValue = [](const rtl::Variant& v) {
        return v.isNumeric() || v.type() == rtl::Variant::Type::DateTime ||
               v.type() == rtl::Variant::Type::Bool;
    };
    // A number against a text falls through to the text comparison below.
    if (byValue(a) && byValue(b)) {
        const double x = a.toFloat(), y = b.toFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace

DatasetModel::DatasetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DatasetModel::~DatasetModel()
{
    if (m_source)
        m_source->removeListener(this);
}

void DatasetModel::setDataSource(db::DataSource* source)
{
    if (m_source)
        m_source->removeListener(this);
    m_source = source;
    if (m_source)
        m_source->addListener(this);
    reset();
}

db::Dataset* DatasetModel::dataset() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

int DatasetModel::addColumn(const GridColumn& column)
{
    beginResetModel();
    m_columns.push_back(column);
    resolveFields();
    // Groups are rebuilt with the open ones kept, since fields were looked up anew; this must
    // happen before the view may ask for rows again.
    buildGroups(true);
    endResetModel();
    return int(m_columns.size()) - 1;
}

void DatasetModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // A group column beyond the new set would index past m_columns in groupText, so grouping is
    // dropped.
    if (m_groupColumn >= int(m_columns.size()))
        m_groupColumn = -1;
    resolveFields();
    buildGroups(true);
    endResetModel();
}

void DatasetModel::columnsChanged()
{
    // Repaints instead of resetting, so the view keeps its selection and scroll position. It suits
    // changed properties of existing columns, not a changed number of columns, which needs a model
    // reset.
    resolveFields();
    m_footer.assign(m_columns.size(), std::nullopt);
    if (!m_columns.empty() && viewRows() > 0)
        Q_EMIT dataChanged(index(0, 0), index(viewRows() - 1, int(m_columns.size()) - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, int(m_columns.size()) - 1));
    Q_EMIT footerChanged();
}

int DatasetModel::columnOf(const QString& fieldName) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

db::Field* DatasetModel::field(int column) const
{
    // Null stands for a column out of range, a closed dataset or a name the dataset lacks; callers
    // test for it.
    return column >= 0 && column < int(m_fields.size()) ? m_fields[std::size_t(column)] : nullptr;
}

QString DatasetModel::caption(int column) const
{
    const GridColumn& c = m_columns.at(std::size_t(column));
    if (!c.Caption.isEmpty())
        return c.Caption;
    db::Field* f = field(column);
    return f ? f->DisplayName() : c.FieldName;
}

void DatasetModel::resolveFields()
{
    db::Dataset* d = dataset();
    const bool open = d && d->Active();
    // m_fields and m_footer stay parallel to m_columns. A closed dataset still gets one null entry
    // per column, with no records.
    m_fields.clear();
    for (const GridColumn& c : m_columns)
        m_fields.push_back(open ? d->FindField(c.FieldName) : nullptr);
    m_rows = open ? d->RecordCount() : 0;
    m_footer.assign(m_columns.size(), std::nullopt);
}

void DatasetModel::reset()
{
    beginResetModel();
    resolveFields();
    buildGroups(true);
    endResetModel();
    // Remembered so that a later change event can tell where the current record was before it
    // moved.
    m_lastRecord = currentRecord();
    Q_EMIT footerChanged();
    Q_EMIT currentRowChanged(currentRow());
}

int DatasetModel::currentRecord() const
{
    // RecNo counts from 1, records here from 0; -1 means the dataset is closed or missing.
    db::Dataset* d = dataset();
    return d && d->Active() ? d->RecNo() - 1 : -1;
}

bool DatasetModel::keepsRows() const
{
    db::Dataset* d = dataset();
    const int now = currentRecord();
    // With a cell editor open, a reset would make the view close it. If the record count is
    // unchanged and both the old and the new position are valid, the change is taken as the
    // current record moving within the order, which moveRecord can handle. Grouped rows are left
    // out because a changed value may also change the groups.
    return EditorOpen && EditorOpen() && !grouped() && d && d->Active() && d->RecordCount() == m_rows &&
           m_lastRecord >= 0 && m_lastRecord < m_rows && now >= 0 && now < m_rows;
}

void DatasetModel::moveRecord(int from, int to)
{
    // Both positions become view rows first, since under descending order a record moving down
    // moves up on screen.
    const int fromRow = rowOfRecord(from);
    const int toRow = rowOfRecord(to);
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, which views hold for open editors and selections, must be remapped
    // between the two layout signals.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        int row = i.row();
        if (row == fromRow)
            row = toRow;
        else if (fromRow < toRow && row > fromRow && row <= toRow)
            --row;
        else if (toRow < fromRow && row >= toRow && row < fromRow)
            ++row;
        after << index(row, i.column());
    }
    changePersistentIndexList(before, after);
    m_lastRecord = to;
    m_footer.assign(m_columns.size(), std::nullopt);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT footerChanged();
}

int DatasetModel::recordOfRow(int row) const
{
    // Group rows are stored as negative numbers, and max folds them all into -1, meaning no
    // record.
    if (grouped())
        return row >= 0 && row < int(m_layout.size()) ? std::max(-1, m_layout[std::size_t(row)]) : -1;
    // With 10 records in descending view, row 0 is record 9. The ungrouped result is not
    // range-checked, so callers compare it with m_rows.
    return m_descending ? m_rows - 1 - row : row;
}

int DatasetModel::rowOfRecord(int record) const
{
    // Gives -1 for a record hidden in a collapsed group, as layoutRows assigns it no row.
    if (grouped())
        return record >= 0 && record < int(m_rowOf.size()) ? m_rowOf[std::size_t(record)] : -1;
    return m_descending ? m_rows - 1 - record : record;
}

int DatasetModel::currentRow() const
{
    db::Dataset* d = dataset();
    if (!d || !d->Active() || m_rows == 0)
        return -1;
    const int record = d->RecNo() - 1;
    if (!grouped())
        return rowOfRecord(record);
    if (record < 0 || record >= int(m_groupOf.size()))
        return -1;
    const int row = rowOfRecord(record);
    // A current record inside a collapsed group is represented by that group's heading row.
    return row >= 0 ? row : groupRow(m_groupOf[std::size_t(record)]);
}

void DatasetModel::setCurrentRow(int row)
{
    db::Dataset* d = dataset();
    // The test against currentRow stops the echo when a view answers currentRowChanged by setting
    // the same row. m_regrouping blocks the moves a view makes while a group collapses.
    if (!d || !d->Active() || m_regrouping || row < 0 || row >= viewRows() || row == currentRow())
        return;
    const int record = recordOfRow(row);
    // A group row has no record, so selecting it leaves the dataset where it is.
    if (record >= 0)
        d->SetRecNo(record + 1);
}

void DatasetModel::setGroupColumn(int column)
{
    if (column < -1 || column >= int(m_columns.size()))
        column = -1;
    if (column == m_groupColumn)
        return;
    beginResetModel();
    m_groupColumn = column;
    // Open groups are not carried over, because their keys are values of the previous column.
    buildGroups(false);
    endResetModel();
    Q_EMIT currentRowChanged(currentRow());
}

int DatasetModel::groupOfRow(int row) const
{
    if (!grouped() || row < 0 || row >= int(m_layout.size()))
        return -1;
    const int entry = m_layout[std::size_t(row)];
    // Undoes the coding of layoutRows: entry -3 is the heading of group 2, while an entry of 0 or
    // more is a record whose group is looked up.
    return entry < 0 ? -entry - 1 : m_groupOf[std::size_t(entry)];
}

bool DatasetModel::isGroupRow(int row) const
{
    return grouped() && row >= 0 && row < int(m_layout.size()) && m_layout[std::size_t(row)] < 0;
}

int DatasetModel::groupRow(int group) const
{
    return group >= 0 && group < int(m_groupRows.size()) ? m_groupRows[std::size_t(group)] : -1;
}

int DatasetModel::groupRecordCount(int group) const
{
    return group >= 0 && group < groupCount() ? int(m_groups[std::size_t(group)].Records.size()) : 0;
}

bool DatasetModel::isGroupExpanded(int group) const
{
    return group >= 0 && group < groupCount() && m_groups[std::size_t(group)].Expanded;
}

QString DatasetModel::groupText(int group) const
{
    if (group < 0 || group >= groupCount())
        return {};
    const Group& g = m_groups[std::size_t(group)];
    const GridColumn& c = m_columns[std::size_t(m_groupColumn)];
    db::Field* f = field(m_groupColumn);
    // A check-box column's value is shown as plain text here, without its display format.
    QString value =
        f && c.Kind != ColumnKind::CheckBox ? displayText(*f, g.Value, c.DisplayFormat) : g.Value.toString();
    return caption(m_groupColumn) + QStringLiteral(" : ") + value;
}

void DatasetModel::setGroupExpanded(int group, bool expanded)
{
    if (group < 0 || group >= groupCount() || m_groups[std::size_t(group)].Expanded == expanded)
        return;
    Group& g = m_groups[std::size_t(group)];
    // A heading at row 4 with 3 records covers rows 5 to 7. The span is not empty, since
    // buildGroups creates a group only together with its first record.
    const int first = groupRow(group) + 1;
    const int last = first + int(g.Records.size()) - 1;
    if (expanded) {
        beginInsertRows({}, first, last);
        g.Expanded = true;
        // The layout must change between the begin and end calls, so that the view sees the old
        // row count before and the new one after.
        layoutRows();
        endInsertRows();
        Q_EMIT groupExpanded(group);
        return;
    }
    // The view moves its current row off the rows that go: that must not
    // move the dataset.
    m_regrouping = true;
    beginRemoveRows({}, first, last);
    g.Expanded = false;
    layoutRows();
    endRemoveRows();
    m_regrouping = false;
    Q_EMIT groupCollapsed(group);
}

void DatasetModel::collapseAllGroups()
{
    // Goes through setGroupExpanded, so each group that was open announces its own row removal;
    // group numbers do not change meanwhile.
    for (int g = 0; g < groupCount(); ++g)
        setGroupExpanded(g, false);
}

void DatasetModel::buildGroups(bool keep)
{
    // Open groups are remembered by key, not number, because the rebuild may number the groups
    // differently.
    QHash<QString, bool> expanded;
    if (keep)
        for (const Group& g : m_groups)
            if (g.Expanded)
                expanded.insert(g.Key, true);
    m_groups.clear();
    m_layout.clear();
    m_rowOf.clear();
    m_groupOf.clear();
    m_groupRows.clear();
    db::Field* f = grouped() ? field(m_groupColumn) : nullptr;
    // Without a group field the group tables stay empty.
    if (!f)
        return;
    db::Dataset* d = dataset();
    QHash<QString, int> byKey;
    for (int row = 0; row < m_rows; ++row) {
        // Records are gathered in view order, so each group lists its records in the direction of
        // the current sort.
        const int record = m_descending ? m_rows - 1 - row : row;
        const rtl::Variant v = d->ValueAt(record, *f);
        // Null and empty text give the same key and so share one group, whose Value is that of the
        // first record met.
        const QString key = v.isNull() ? QString() : v.toString();
        auto it = byKey.constFind(key);
        if (it == byKey.cend()) {
            it = byKey.insert(key, int(m_groups.size()));
            m_groups.push_back({v, key, {}, false});
        }
        m_groups[std::size_t(*it)].Records.push_back(record);
    }
    // Headings run downwards only when the group column is itself the sorted one; sorting by
    // another column reorders records inside the groups and leaves the headings ascending.
    const bool reverse = m_descending && m_sortColumn == m_groupColumn;
    // Keys that differ only in case are separate groups but compare equal; the stable sort keeps
    // them in the order they were met.
    std::stable_sort(m_groups.begin(), m_groups.end(), [reverse](const Group& a, const Group& b) {
        const int c = compareValues(a.Value, b.Value);
        return reverse ? c > 0 : c < 0;
    });
    // Filled only after sorting, when group numbers are final.
    m_groupOf.assign(std::size_t(m_rows), -1);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        m_groups[g].Expanded = expanded.contains(m_groups[g].Key);
        for (int record : m_groups[g].Records)
            m_groupOf[std::size_t(record)] = int(g);
    }
    const int current = d->Active() && d->State() != db::DataSetState::Insert ? d->RecNo() - 1 : -1;
    // The current record's group is opened so that its row can be shown; during an insert no group
    // is opened for it.
    if (current >= 0 && current < m_rows)
        m_groups[std::size_t(m_groupOf[std::size_t(current)])].Expanded = true;
    layoutRows();
}

void DatasetModel::layoutRows()
{
    m_layout.clear();
    m_groupRows.assign(m_groups.size(), -1);
    m_rowOf.assign(std::size_t(m_rows), -1);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        m_groupRows[g] = int(m_layout.size());
        // Group g is stored as -g-1, which keeps group 0 apart from record 0. With group 0 open
        // holding records 0 and 2, and group 1 closed holding record 1, m_layout is -1, 0, 2, -2,
        // m_rowOf is 1, -1, 2 and m_groupRows is 0, 3.
        m_layout.push_back(-int(g) - 1);
        if (!m_groups[g].Expanded)
            continue;
        for (int record : m_groups[g].Records) {
            m_rowOf[std::size_t(record)] = int(m_layout.size());
            m_layout.push_back(record);
        }
    }
}

void DatasetModel::showCurrent()
{
    db::Dataset* d = dataset();
    if (!grouped() || !d || !d->Active())
        return;
    const int record = d->RecNo() - 1;
    // Does nothing if the group is already open. The bounds test covers a position outside the
    // records that were grouped.
    if (record >= 0 && record < int(m_groupOf.size()))
        setGroupExpanded(m_groupOf[std::size_t(record)], true);
}

rtl::Variant DatasetModel::value(int row, int column) const
{
    db::Field* f = field(column);
    const int record = recordOfRow(row);
    // Group rows arrive here as record -1 and give an empty value.
    if (!f || record < 0 || record >= m_rows)
        return {};
    return dataset()->ValueAt(record, *f);
}

rtl::Variant DatasetModel::valueAt(int row, const QString& fieldName) const
{
    db::Dataset* d = dataset();
    // Looks the field up by name in the dataset, so it also reads fields that have no column.
    db::Field* f = d && d->Active() ? d->FindField(fieldName) : nullptr;
    const int record = recordOfRow(row);
    if (!f || record < 0 || record >= m_rows)
        return {};
    return d->ValueAt(record, *f);
}

QString DatasetModel::text(int row, int column) const
{
    db::Field* f = field(column);
    if (!f)
        return {};
    const GridColumn& c = m_columns[std::size_t(column)];
    // The state of a check box is drawn from isChecked, so the cell has no text beside it.
    if (c.Kind == ColumnKind::CheckBox)
        return {};
    return displayText(*f, value(row, column), c.DisplayFormat);
}

bool DatasetModel::isChecked(int row, int column) const
{
    db::Field* f = field(column);
    const rtl::Variant v = value(row, column);
    if (!f || v.isNull())
        return false;
    // Other field types are checked when their text is one of the entries in ValueChecked; null
    // counts as unchecked.
    if (f->DataType() == db::FieldType::Boolean)
        return v.toBool();
    return inValueList(m_columns[std::size_t(column)].ValueChecked, v.toString());
}

CellStyle DatasetModel::cellStyle(int row, int column) const
{
    CellStyle style;
    // data calls this separately for colours, font and button cells, so the handler runs several
    // times for one cell and should be quick and leave the dataset alone.
    if (OnCellStyle)
        guard([&] { OnCellStyle(row, column, style); });
    return style;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : viewRows();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Views ask an empty model about the invalid index (an empty grid's
    // delegate): that is no misuse, so it gets an empty answer, not a warning.
    if (!index.isValid() || index.model() != this || index.row() >= viewRows() ||
        index.column() >= int(m_columns.size()))
        return {};
    const int row = index.row();
    const int col = index.column();
    if (isGroupRow(row))
        return groupData(row, col, role);
    const GridColumn& c = m_columns[std::size_t(col)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The button caption shows only where the style allows a button and a caption is set;
        // otherwise the cell shows its field text.
        if (c.Kind == ColumnKind::Button)
            return cellStyle(row, col).ShowButton && !c.ButtonCaption.isEmpty() ? c.ButtonCaption
                                                                                : text(row, col);
        return text(row, col);
    case Qt::CheckStateRole:
        if (c.Kind != ColumnKind::CheckBox)
            return {};
        return isChecked(row, col) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        // An explicit alignment wins; otherwise check boxes and buttons are centred, numbers go
        // right and the rest left.
        if (c.Alignment)
            return QVariant::fromValue(c.Alignment);
        const Qt::Alignment horizontal = c.Kind == ColumnKind::CheckBox || c.Kind == ColumnKind::Button
                                             ? Qt::AlignHCenter
                                             : (isNumeric(field(col)) ? Qt::AlignRight : Qt::AlignLeft);
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole: {
        const CellStyle s = cellStyle(row, col);
        if (s.FontColor != clDefault)
            return QBrush(toQColor(s.FontColor));
        if (c.Kind == ColumnKind::HyperLink)
            return QBrush(toQColor(clBlue));
        return {};
    }
    case Qt::BackgroundRole: {
        const CellStyle s = cellStyle(row, col);
        return s.Color != clDefault ? QVariant(QBrush(toQColor(s.Color))) : QVariant();
    }
    case Qt::ToolTipRole: {
        const QString h = cellHint(*this, row, col);
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    case Qt::FontRole: {
        const CellStyle s = cellStyle(row, col);
        if (!s.Bold && !s.StrikeOut && c.Kind != ColumnKind::HyperLink)
            return {};
        QFont font;
        font.setBold(s.Bold);
        font.setStrikeOut(s.StrikeOut);
        font.setUnderline(c.Kind == ColumnKind::HyperLink);
        return font;
    }
    default:
        return {};
    }
}

// A group row shows its text in its first cell (the grid spans it over the
// row), bold on the button colour, with the expand mark.
QVariant DatasetModel::groupData(int row, int column, int role) const
{
    const int group = groupOfRow(row);
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(groupText(group)) : QVariant();
    case Qt::DecorationRole:
        if (column != 0)
            return {};
        return QApplication::style()->standardIcon(isGroupExpanded(group) ? QStyle::SP_ArrowDown
                                                                          : QStyle::SP_ArrowRight);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        return QApplication::palette().button();
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return caption(section);
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isGroupRow(index.row()))
        return f;
    const GridColumn& c = m_columns[std::size_t(index.column())];
    db::Dataset* d = dataset();
    // setData tests these same flags, so they decide what may be written as well as what the view
    // offers.
    if (c.Kind == ColumnKind::CheckBox && !c.ReadOnly && d && d->CanModify() && field(index.column()) &&
        !field(index.column())->ReadOnly)
        f |= Qt::ItemIsUserCheckable;
    if (c.Kind == ColumnKind::Text && c.Editable && !c.ReadOnly && d && d->CanModify() &&
        field(index.column()) && !field(index.column())->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole && index.isValid() && (flags(index) & Qt::ItemIsEditable)) {
        db::Dataset* d = dataset();
        const int row = index.row();
        return guard([&] {
            // Edit and the field act on the dataset's current record, so the edited row must
            // become current first. The new text stays in the edit buffer; unlike a check-box
            // click, it is not posted here.
            setCurrentRow(row);
            if (d->State() == db::DataSetState::Browse)
                d->Edit();
            field(index.column())->SetAsString(value.toString());
        });
    }
    if (role != Qt::CheckStateRole || !index.isValid() || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    // A copy, so the checked and unchecked values stay valid even if a handler run by the edit
    // changes the columns.
    const GridColumn c = m_columns[std::size_t(index.column())];
    const bool on = value.toInt() == Qt::Checked;
    db::Dataset* d = dataset();
    const int row = index.row();
    // A check-box column posts each click at once.
    return guard([&] {
        setCurrentRow(row);
        db::Field* f = field(index.column());
        try {
            if (d->State() == db::DataSetState::Browse)
                d->Edit();
            if (f->DataType() == db::FieldType::Boolean)
                f->SetAsBoolean(on);
            else
                f->SetAsString((on ? c.ValueChecked : c.ValueUnchecked).section(u';', 0, 0));
            d->Post();
        } catch (...) {
            // Cancels only if the dataset is still in edit, then rethrows so that guard sees the
            // failure and the click is not reported as done.
            if (d->State() == db::DataSetState::Edit)
                d->Cancel();
            throw;
        }
    });
}

rtl::Variant DatasetModel::computeFooter(int column) const
{
    const GridColumn& c = m_columns[std::size_t(column)];
    db::Field* f = field(column);
    if (c.Footer == FooterKind::None || !f)
        return {};
    db::Dataset* d = dataset();
    // Counts records, including those whose field is null. For 10, null and 20, Count is 3, Sum
    // 30, Average 15, Min 10 and Max 20.
    if (c.Footer == FooterKind::Count)
        return rtl::Variant(std::int64_t(m_rows));
    double total = 0;
    int counted = 0;
    std::optional<double> best;
    // Runs over the dataset's records, not the view rows, so collapsed groups still count.
    for (int r = 0; r < m_rows; ++r) {
        const rtl::Variant v = d->ValueAt(r, *f);
        if (v.isNull())
            continue;
        const double x = v.toFloat();
        total += x;
        ++counted;
        if (!best || (c.Footer == FooterKind::Min ? x < *best : x > *best))
            best = x;
    }
    switch (c.Footer) {
    case FooterKind::Sum:
        // Without any values a sum is 0, while average, minimum and maximum are null.
        return counted ? rtl::Variant(total) : rtl::Variant(0.0);
    case FooterKind::Average:
        return counted ? rtl::Variant(total / counted) : rtl::Variant();
    case FooterKind::Min:
    case FooterKind::Max:
        return best ? rtl::Variant(*best) : rtl::Variant();
    default:
        return {};
    }
}

rtl::Variant DatasetModel::footerValue(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return {};
    auto& slot = m_footer.at(std::size_t(column));
    // Computed on first request and kept until m_footer is reassigned. An empty slot means not yet
    // computed, which differs from a computed null.
    if (!slot)
        slot = computeFooter(column);
    return *slot;
}

QString DatasetModel::footerText(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return {};
    const GridColumn& c = m_columns[std::size_t(column)];
    const rtl::Variant v = footerValue(column);
    QString text;
    if (!v.isNull()) {
        db::Field* f = field(column);
        // The footer's own format comes first, then the column's, then the field's; a count
        // ignores them all.
        const QString format = !c.FooterFormat.isEmpty()    ? c.FooterFormat
                               : !c.DisplayFormat.isEmpty() ? c.DisplayFormat
                               : f                          ? f->DisplayFormat
                                                            : QString();
        if (c.Footer == FooterKind::Count)
            text = v.toString();
        else
            text = format.isEmpty() ? rtl::FloatToStr(v.toFloat()) : rtl::FormatFloat(format, v.toFloat());
    }
    // Called last and also for a null value, so a handler can work from the default text even in a
    // column without a footer.
    if (OnFooterText)
        guard([&] { OnFooterText(column, v, text); });
    return text;
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    db::Dataset* d = dataset();
    db::Field* f = field(column);
    if (!d || !d->Active() || !f)
        return;
    const bool descending = order == Qt::DescendingOrder;
    // Set before buildGroups runs, as it decides whether the headings are reversed.
    m_sortColumn = column;
    if (d->IndexFieldNames().compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
        // The dataset is already ordered by this field, so a new direction only mirrors the rows
        // in the view and the records keep their positions.
        if (descending != m_descending) {
            beginResetModel();
            m_descending = descending;
            buildGroups(true);
            endResetModel();
            Q_EMIT currentRowChanged(currentRow());
        }
        return;
    }
    // Must precede the call below, because the reset it sets off already reads the direction.
    m_descending = descending;
    d->SetIndexFieldNames(f->FieldName()); // announces a DataSetChange: the model resets
}

void DatasetModel::dataEvent(db::Dataset&, db::DataEvent event, db::Field* changed)
{
    switch (event) {
    case db::DataEvent::Scroll:
        m_lastRecord = currentRecord();
        // The record's group is opened first, so that currentRow can report the record's own row
        // and not the heading.
        showCurrent();
        Q_EMIT currentRowChanged(currentRow());
        break;
    case db::DataEvent::StateChange:
        break;
    case db::DataEvent::FieldChange: {
        const int row = currentRow();
        // The whole row is repainted, as the style of other cells may depend on the changed field.
        if (row >= 0 && row < viewRows() && !m_columns.empty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        m_footer.assign(m_columns.size(), std::nullopt);
        Q_EMIT footerChanged();
        break;
    }
    default:
        // m_lastRecord still holds the position from before the change, and currentRecord gives
        // the one after it.
        if (keepsRows())
            moveRecord(m_lastRecord, currentRecord());
        else
            reset();
        break;
    }
}

void DatasetModel::datasetDestroyed(db::Dataset&)
{
    reset();
}

} // namespace ui
