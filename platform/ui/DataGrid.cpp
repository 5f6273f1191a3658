/*
 * Shows a dataset through a table view and keeps two cursors in step: the view's current cell and
 * the model's current row. A move in the view goes through currentRowChanged to setCurrentRow(); a
 * move of the dataset comes back through syncCurrent(), with m_syncing raised so it is not sent
 * round again. A model reset suspends the first way by m_resetting until the columns are applied.
 * Around the view lie the band and footer strips, drawn from the header's sections, and inside its
 * viewport a detail grid that rides under the one expanded row. eventFilter() handles keys and
 * group rows before the view does.
 */
#include "platform/ui/DataGrid.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace ui {

// The strip above (bands) or below (footer) the table, drawn in step with
// the header's sections.
class GridBar : public QWidget {
public:
    enum class Role { Bands, Footer };
    GridBar(DataGrid* grid, Role role)
        : QWidget(grid)
        , m_grid(grid)
        , m_role(role)
    {
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QHeaderView* header = m_grid->view()->horizontalHeader();
        // Section positions are counted from the header's own left edge and already include
        // scrolling; the offset turns them into positions within the strip, which shares the
        // grid's left edge.
        const int offset = header->mapTo(m_grid, QPoint(0, 0)).x();
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Mid));
        if (m_role == Role::Footer) {
            for (int c = 0; c < m_grid->ColumnCount(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QRect cell(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                 height());
                p.setPen(palette().color(QPalette::Mid));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                p.setPen(palette().color(QPalette::ButtonText));
                const QVariant align =
                    m_grid->model()->data(m_grid->model()->index(0, c), Qt::TextAlignmentRole);
                Qt::Alignment a =
                    align.isValid() ? align.value<Qt::Alignment>() : (Qt::AlignLeft | Qt::AlignVCenter);
                // A column with no alignment of its own has its footer placed by the footer value:
                // right for a number, left otherwise. Vertical centring is added when the text is
                // drawn.
                if (m_grid->Columns(c).Alignment == Qt::Alignment())
                    a = (m_grid->model()->field(c) && m_grid->model()->footerValue(c).isNumeric())
                            ? Qt::AlignRight
                            : Qt::AlignLeft;
                p.drawText(cell.adjusted(4, 0, -4, 0), int(a | Qt::AlignVCenter), m_grid->footerText(c));
            }
            return;
        }
        for (const GridBand& band : m_grid->bands()) {
            // Starts inside out, so a band whose columns are all hidden ends with left > right and
            // is skipped. Visible columns at 100 (50 wide) and 150 (80 wide) give a cell from 100
            // to 230.
            int left = INT_MAX, right = INT_MIN;
            for (int c = band.FirstColumn;
                 c < band.FirstColumn + band.ColumnCount && c < m_grid->ColumnCount(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                left = std::min(left, header->sectionViewportPosition(c));
                right = std::max(right, header->sectionViewportPosition(c) + header->sectionSize(c));
            }
            if (left > right)
                continue;
            const QRect cell(offset + left, 0, right - left, height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell, Qt::AlignCenter, band.Caption);
        }
    }

private:
    DataGrid* m_grid;
    Role m_role;
};

namespace {

// Draws button cells and the expanded row's own strip; turns clicks on
// button and hyperlink cells into the grid's events.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // The expanded row's section is taller by the detail's height; the cell is drawn in the
        // normal height at its top, where the detail does not cover it.
        if (index.row() == m_grid->expandedRow())
            opt.rect.setHeight(m_grid->view()->verticalHeader()->defaultSectionSize());
        const GridColumn& c = m_grid->Columns(index.column());
        if (c.Kind == ColumnKind::Button &&
            m_grid->model()->cellStyle(index.row(), index.column()).ShowButton) {
            QStyleOptionButton button;
            button.rect = opt.rect.adjusted(1, 1, -1, -1);
            button.text = c.ButtonCaption.isEmpty() ? index.data().toString() : c.ButtonCaption;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
            return;
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const GridColumn& c = m_grid->Columns(index.column());
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The same test as in paint(), so a cell drawn without its button does not react as
            // one.
            if (c.Kind == ColumnKind::Button &&
                m_grid->model()->cellStyle(index.row(), index.column()).ShowButton) {
                guard([&] { m_grid->OnButtonClick(m_grid, index.row(), index.column()); });
                return true;
            }
            if (c.Kind == ColumnKind::HyperLink && !index.data().toString().isEmpty()) {
                guard([&] { m_grid->OnLinkClick(m_grid, index.row(), index.column()); });
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DataGrid* m_grid;
};

} // namespace

// The table view, telling the grid when a cell editor closes. An editor
// closed here may still send the commit and close its delegate queued for
// Enter: those are done already and are dropped. An open editor keeps what
// was typed in it while its commit changes the row under it.
class GridView : public QTableView {
public:
    explicit GridView(DataGrid* grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }
    // state() is protected in the base class; the grid and the model's EditorOpen hook ask through
    // here.
    bool editing() const { return state() == EditingState; }
    // Commits the open editor and closes it at once.
    void finishEdit(QWidget* editor)
    {
        // Commit first: once closeEditor() has run, m_closed names this editor and commitData()
        // would drop its value.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override
    {
        // The base would load the editor again from the model and overwrite the typed text;
        // repainting is enough for the other cells.
        if (editing())
            viewport()->update();
        else
            QTableView::dataChanged(topLeft, bottomRight, roles);
    }
    void commitData(QWidget* editor) override
    {
        if (editor != m_closed)
            QTableView::commitData(editor);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (editor == m_closed)
            return;
        QTableView::closeEditor(editor, hint);
        // A QPointer, so it becomes null when the editor is deleted and a new editor at the same
        // address is not taken for the closed one.
        m_closed = editor;
        m_grid->editEnded();
    }

private:
    DataGrid* m_grid;
    QPointer<QWidget> m_closed;
};

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new DatasetModel(this))
    , m_view(new GridView(this))
    , m_bandBar(new GridBar(this, GridBar::Role::Bands))
    , m_footerBar(new GridBar(this, GridBar::Role::Footer))
    , m_searchTimer(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bandBar);
    layout->addWidget(m_view);
    layout->addWidget(m_footerBar);
    setFocusProxy(m_view);

    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // Lets the model ask whether a cell is being edited; the destructor clears the hook before the
    // view goes.
    m_model->EditorOpen = [this] { return m_view && static_cast<GridView*>(m_view)->editing(); };

    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(1500);
    // Typed search text is forgotten 1500 ms after the last key, as searchKey() restarts the timer
    // each time.
    connect(m_searchTimer, &QTimer::timeout, this, [this] { m_search.clear(); });

    QHeaderView* header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { clickTitle(c); });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& p) {
        const int column = header->logicalIndexAt(p);
        if (m_groupingEnabled && column >= 0)
            headerMenu(column)->popup(header->mapToGlobal(p));
    });
    connect(header, &QHeaderView::sectionResized, this, &DataGrid::updateBars);
    connect(header, &QHeaderView::sectionMoved, this, &DataGrid::updateBars);
    connect(header, &QHeaderView::geometriesChanged, this, &DataGrid::updateBars);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::updateBars);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::placeDetail);
    connect(m_model, &DatasetModel::footerChanged, m_footerBar, qOverload<>(&QWidget::update));
    connect(m_model, &DatasetModel::currentRowChanged, this, &DataGrid::syncCurrent);
    // A post or a reopen resets the model: the current cell comes back on
    // the column it was on.
    // While the view resets it drops its current cell and may take a new
    // one (the first cell, when an editor it drops gives it the focus):
    // none of that moves the dataset, which the current cell then follows.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = m_view->currentIndex();
        // Picked up by syncCurrent(), where the view has no current cell after the reset.
        if (current.isValid())
            m_keptColumn = current.column();
        m_resetting = true;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_expanded = -1;
        if (m_detail)
            m_detail->hide();
        applyColumns();
        placeGroupSpans();
        // Lowered last: applyColumns() sets the current cell again from the dataset, and nothing
        // up to here may be read as a move by the user.
        m_resetting = false;
    });
    // A group expanded or collapsed moves the rows under it.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, [this] {
            collapse();
            placeGroupSpans();
        });
    connect(m_model, &DatasetModel::groupCollapsed, this,
            [this](int group) { guard([&] { OnGroupCollapsed(this, group); }); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // What passes these tests counts as a move made in the view, which the dataset is
                // to follow.
                if (m_syncing || m_resetting || !current.isValid())
                    return;
                if (m_expanded >= 0 && current.row() != m_expanded)
                    collapse();
                guard([&] { m_model->setCurrentRow(current.row()); });
            });
    // Connected after the view's own slot, so an open cell editor has
    // written its value when the column is reported left.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::columnExited);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { guard([&] { OnDblClick(this); }); });
}

void DataGrid::columnExited(const QModelIndex& current, const QModelIndex& previous)
{
    // Moving down within a column is not an exit. m_colExiting also stops the move back made
    // below, or one made by the handler, from reporting an exit in turn.
    if (m_colExiting || !OnColExit || !previous.isValid() || !current.isValid() ||
        current.column() == previous.column())
        return;
    const QString fieldName = Columns(previous.column()).FieldName;
    m_colExiting = true;
    // When the handler raises, the cell goes back to the column just left, unless the handler has
    // already moved it: leaving 2 for 3 returns to 2 as long as 3 is still current.
    if (!guard([&] { OnColExit(this, fieldName); }) && m_view->currentIndex().column() == current.column())
        moveToColumn(previous.column());
    m_colExiting = false;
}

DataGrid::~DataGrid()
{
    // The view goes first: its signals must not reach a grid half destroyed.
    m_model->disconnect(this);
    m_model->EditorOpen = nullptr;
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    m_view->horizontalHeader()->disconnect(this);
    m_view->horizontalScrollBar()->disconnect(this);
    m_view->verticalScrollBar()->disconnect(this);
    // Deleting the view takes it out of the grid's children, so the base destructor does not
    // delete it again. The detail grid, a child of its viewport, goes with it.
    delete m_view;
    m_view = nullptr;
}

void DataGrid::setDataSource(db::DataSource* source)
{
    m_model->setDataSource(source);
}

int DataGrid::addColumn(const GridColumn& column)
{
    const int index = m_model->addColumn(column);
    applyColumns();
    return index;
}

int DataGrid::addColumn(const QString& fieldName, const QString& caption, int width)
{
    GridColumn c;
    c.FieldName = fieldName;
    c.Caption = caption;
    c.Width = width;
    return addColumn(c);
}

GridColumn* DataGrid::ColumnByFieldName(const QString& fieldName)
{
    const int c = m_model->columnOf(fieldName);
    return c >= 0 ? &m_model->column(c) : nullptr;
}

namespace {

// A column is at least as wide as its title: the default width, and widths
// measured in another font, cut longer titles at both ends.
void fitColumnToTitle(QTableView* view, int c)
{
    const QHeaderView* header = view->horizontalHeader();
    const QString title = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int width = header->fontMetrics().horizontalAdvance(title) + margin;
    if (view->columnWidth(c) < width)
        view->setColumnWidth(c, width);
}

} // namespace

void DataGrid::applyColumns()
{
    // The model is told first, as the titles measured below come from its headerData().
    m_model->columnsChanged();
    bool footer = false;
    for (int c = 0; c < ColumnCount(); ++c) {
        const GridColumn& col = Columns(c);
        m_view->setColumnHidden(c, !col.Visible);
        // A Width of 0 leaves the view's width alone. The title is fitted afterwards and may win:
        // a Width of 40 under a title that needs 70 ends as 70.
        if (col.Width > 0 && m_view->columnWidth(c) != col.Width)
            m_view->setColumnWidth(c, col.Width);
        fitColumnToTitle(m_view, c);
        footer = footer || col.Footer != FooterKind::None;
    }
    // Shown when a column has a footer, but not hidden when none has, so a strip turned on by
    // setFooterVisible() stays.
    if (footer)
        m_footerBar->show();
    syncCurrent(m_model->currentRow());
    updateBars();
}

void DataGrid::addBand(const GridBand& band)
{
    m_bands.push_back(band);
    m_bandBar->show();
    m_bandBar->update();
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerBar->setVisible(visible);
}

bool DataGrid::footerVisible() const
{
    return !m_footerBar->isHidden();
}

void DataGrid::clickTitle(int column)
{
    guard([&] {
        if (OnTitleClick) {
            OnTitleClick(this, column);
            return;
        }
        HourglassCursor wait;
        // Clicks on one title give ascending, descending, ascending again; another title starts
        // ascending.
        const bool again = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder;
        m_model->sort(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_view->horizontalHeader()->setSortIndicatorShown(true);
        m_view->horizontalHeader()->setSortIndicator(column, m_model->sortOrder());
    });
}

void DataGrid::setGroupingEnabled(bool on)
{
    m_groupingEnabled = on;
    m_view->horizontalHeader()->setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void DataGrid::groupBy(int column)
{
    guard([&] {
        // Collapsed before the rows are regrouped, while m_expanded still names the row that was
        // opened.
        collapse();
        m_model->setGroupColumn(column);
    });
}

void DataGrid::ungroup()
{
    groupBy(-1);
}

QMenu* DataGrid::headerMenu(int column)
{
    auto* menu = new QMenu(this);
    // The menu frees itself when it closes, so a caller pops it up and keeps no pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* agrupa = menu->addAction(QStringLiteral("Agrupar por esta coluna"));
    agrupa->setEnabled(m_model->groupColumn() != column);
    connect(agrupa, &QAction::triggered, this, [this, column] { groupBy(column); });
    QAction* desagrupa = menu->addAction(QStringLiteral("Desagrupar"));
    desagrupa->setEnabled(m_model->grouped());
    connect(desagrupa, &QAction::triggered, this, [this] { ungroup(); });
    return menu;
}

void DataGrid::toggleGroup(int row)
{
    const int group = m_model->groupOfRow(row);
    if (!m_model->isGroupRow(row) || group < 0)
        return;
    guard([&] { m_model->setGroupExpanded(group, !m_model->isGroupExpanded(group)); });
}

// Each group row shows its text across the row.
void DataGrid::placeGroupSpans()
{
    // Spans are kept by row number, so old ones are dropped before the group rows are marked at
    // their new places. With fewer than 2 columns there is nothing to span.
    m_view->clearSpans();
    if (!m_model->grouped() || ColumnCount() < 2)
        return;
    for (int g = 0; g < m_model->groupCount(); ++g)
        m_view->setSpan(m_model->groupRow(g), 0, 1, ColumnCount());
}

void DataGrid::ApplyBestFit()
{
    QHeaderView* header = m_view->horizontalHeader();
    // Limits how many rows are measured, so the cost does not grow with the dataset; a longer text
    // beyond them may be cut.
    header->setResizeContentsPrecision(1000);
    m_view->resizeColumnsToContents();
    const QFontMetrics fm = m_footerBar->fontMetrics();
    for (int c = 0; c < ColumnCount(); ++c) {
        // resizeColumnsToContents() does not know the footer strip, so its texts are measured
        // here; a hidden strip counts as 0.
        const int footer = footerVisible() ? fm.horizontalAdvance(footerText(c)) + 12 : 0;
        const int width = std::max(m_view->columnWidth(c), footer);
        m_view->setColumnWidth(c, width);
        // Stored in the column too, or the next applyColumns(), which runs after each reset, would
        // put the old width back.
        Columns(c).Width = width;
    }
    updateBars();
}

void DataGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<int> DataGrid::SelectedRows() const
{
    // The set gives the rows in ascending order and once each. Without a selection the current row
    // stands in, so the result is empty just when there is no current row either.
    std::set<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        rows.insert(i.row());
    if (rows.empty() && m_model->currentRow() >= 0)
        rows.insert(m_model->currentRow());
    return {rows.begin(), rows.end()};
}

void DataGrid::selectRows(const std::vector<int>& rows)
{
    // Runs of adjacent rows go in as one range each: a selection of one
    // range per row makes every later look at it quadratic.
    std::vector<int> sorted;
    // Row numbers out of range are skipped and doubles removed. An empty list clears the
    // selection.
    for (int r : rows)
        if (r >= 0 && r < m_model->rowCount())
            sorted.push_back(r);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QItemSelection selection;
    const int last = std::max(0, ColumnCount() - 1);
    for (std::size_t i = 0; i < sorted.size();) {
        // j goes to the end of the run: 3, 4, 5, 9 give the ranges 3 to 5 and 9 to 9.
        std::size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1)
            ++j;
        selection.append(QItemSelectionRange(m_model->index(sorted[i], 0), m_model->index(sorted[j], last)));
        i = j + 1;
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int DataGrid::currentColumn() const
{
    const QModelIndex i = m_view->currentIndex();
    if (i.isValid())
        return i.column();
    // Without a current cell the leftmost visible column counts, or -1 when all are hidden.
    const std::vector<int> shown = visibleColumns();
    return shown.empty() ? -1 : shown.front();
}

void DataGrid::setCurrentColumn(int column)
{
    // A move from code is not reported to OnColExit. The former state is restored rather than
    // false, since this may be called from within an OnColExit handler.
    const bool reporting = m_colExiting;
    m_colExiting = true;
    moveToColumn(column);
    m_colExiting = reporting;
}

void DataGrid::moveToColumn(int column)
{
    const int row = std::max(0, m_model->currentRow());
    if (m_model->rowCount() == 0)
        return;
    // In multi-select mode the move leaves the selected rows alone; otherwise the selection goes
    // along with the current cell.
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                              m_multiSelect ? QItemSelectionModel::NoUpdate
                                                            : QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
}

std::vector<int> DataGrid::visibleColumns() const
{
    QHeaderView* header = m_view->horizontalHeader();
    std::vector<int> columns;
    // Walks the columns as the user sees them, after any dragging, and returns their logical
    // numbers.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

void DataGrid::syncCurrent(int row)
{
    // An open editor keeps its cell: code working on other records while
    // the cell commits does not take it away.
    if (row < 0 || row >= m_model->rowCount() || ColumnCount() == 0 ||
        static_cast<GridView*>(m_view)->editing())
        return;
    const QModelIndex current = m_view->currentIndex();
    // On the right row already: the column the user is on is left as it is.
    if (current.isValid() && current.row() == row)
        return;
    // Tells the currentRowChanged slot that this move comes from the dataset, so it is not sent
    // back there.
    m_syncing = true;
    int column = current.isValid() ? current.column() : currentColumn();
    if (!current.isValid() && m_keptColumn >= 0 && m_keptColumn < ColumnCount() &&
        !m_view->isColumnHidden(m_keptColumn))
        column = m_keptColumn;
    // Used up once, so a column kept from one reset does not turn up after a later one.
    m_keptColumn = -1;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, std::max(0, column)),
                                              m_multiSelect ? QItemSelectionModel::NoUpdate
                                                            : QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    m_syncing = false;
    // The detail belongs to the current record, so it closes when the dataset moves off the
    // expanded row.
    if (m_expanded >= 0 && m_expanded != row)
        collapse();
}

void DataGrid::editEnded()
{
    // The edit is over: the current cell goes where the dataset stands.
    syncCurrent(m_model->currentRow());
}

QWidget* DataGrid::cellEditor() const
{
    // The focus may be on a part inside the editor; climbing up to the viewport's direct child
    // finds the editor as a whole. Null when the focus is outside the viewport.
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != m_view->viewport())
        w = w->parentWidget();
    return w;
}

void DataGrid::nextColumn()
{
    const std::vector<int> shown = visibleColumns();
    if (shown.empty())
        return;
    auto it = std::find(shown.begin(), shown.end(), currentColumn());
    // From the last column it goes round to the first on the same row, as it does when the current
    // column is not visible.
    const int next = (it == shown.end() || std::next(it) == shown.end()) ? shown.front() : *std::next(it);
    moveToColumn(next);
}

bool DataGrid::searchText(const QString& text)
{
    const int column = currentColumn();
    if (column < 0 || text.isEmpty())
        return false;
    // Starts at the top each time, so the first row that fits is taken, wherever the current one
    // is.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->text(r, column).startsWith(text, Qt::CaseInsensitive)) {
            guard([&] { m_model->setCurrentRow(r); });
            m_view->scrollTo(m_model->index(r, column));
            return true;
        }
    return false;
}

bool DataGrid::searchKey(QChar ch)
{
    const int column = currentColumn();
    // A search belongs to one column; moving to another starts it afresh.
    if (column != m_searchColumn) {
        m_search.clear();
        m_searchColumn = column;
    }
    // A null character takes the last letter away. With "ma" typed, r asks for "mar"; if no row
    // starts so, the search stays "ma" and a further letter is tried from there.
    const QString wanted = ch.isNull() ? m_search.left(m_search.size() - 1) : m_search + ch;
    m_searchTimer->start();
    // A text that matches no row is not taken, as in the grid pack.
    if (wanted.isEmpty() || searchText(wanted)) {
        m_search = wanted;
        return true;
    }
    return false;
}

DataGrid* DataGrid::setDetail(db::DataSource* detailSource)
{
    if (!m_detail) {
        // Made once, as a child of the viewport, so it is clipped to it; later calls change just
        // the source.
        m_detail = new DataGrid(m_view->viewport());
        m_detail->setObjectName(objectName() + QStringLiteral("_detail"));
        m_detail->hide();
    }
    m_detail->setDataSource(detailSource);
    return m_detail;
}

void DataGrid::expandRow(int row)
{
    if (!m_detail || row < 0 || row >= m_model->rowCount())
        return;
    collapse();
    // The record is made current before its row opens; if that fails, no row is left expanded.
    if (!guard([&] { m_model->setCurrentRow(row); }))
        return;
    m_expanded = row;
    QHeaderView* rows = m_view->verticalHeader();
    // A normal height of 24 and a detail height of 150 make the section 174; placeDetail() puts
    // the detail 24 below the row's top.
    rows->resizeSection(row, rows->defaultSectionSize() + m_detailHeight);
    m_detail->show();
    placeDetail();
}

void DataGrid::collapse()
{
    if (m_expanded < 0)
        return;
    QHeaderView* rows = m_view->verticalHeader();
    // The expanded row may be gone by now, when rows were removed.
    if (m_expanded < m_model->rowCount())
        rows->resizeSection(m_expanded, rows->defaultSectionSize());
    m_expanded = -1;
    if (m_detail)
        m_detail->hide();
}

void DataGrid::placeDetail()
{
    if (!m_detail || m_expanded < 0)
        return;
    const int base = m_view->verticalHeader()->defaultSectionSize();
    const int top = m_view->rowViewportPosition(m_expanded) + base;
    // Indented 16 pixels from the left and reaching the right edge. The position depends on
    // scrolling, so this runs again with each move of the vertical scroll bar.
    m_detail->setGeometry(16, top, m_view->viewport()->width() - 16, m_detailHeight);
}

void DataGrid::updateBars()
{
    m_bandBar->update();
    m_footerBar->update();
    placeDetail();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        placeDetail();
    // A press on a group row opens or closes it; a double click there is
    // not the double click of a record.
    if (watched == m_view->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = m_view->rowAt(int(mouse->position().y()));
        if (mouse->button() != Qt::LeftButton || !m_model->isGroupRow(row))
            return false;
        // A double click brings a press first and then this second event, which is swallowed
        // without toggling, so the group changes once.
        if (event->type() == QEvent::MouseButtonPress)
            toggleGroup(row);
        return true;
    }
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && m_model->isGroupRow(current.row())) {
        const int group = m_model->groupOfRow(current.row());
        switch (key->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Right:
            guard([&] { m_model->setGroupExpanded(group, true); });
            return true;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            guard([&] { m_model->setGroupExpanded(group, false); });
            return true;
        default:
            break;
        }
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From a cell editor: the cell commits and closes before the move.
        if (QWidget* editor = static_cast<GridView*>(m_view)->editing() ? cellEditor() : nullptr)
            static_cast<GridView*>(m_view)->finishEdit(editor);
        nextColumn();
        return true;
    case Qt::Key_Plus:
        // Without a detail, + and - go on to the search below as plain text.
        if (m_detail) {
            expandRow(m_model->currentRow());
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (m_detail && m_expanded >= 0) {
            collapse();
            return true;
        }
        break;
    case Qt::Key_Backspace:
        // Outside a running search Backspace is left to the view.
        if (m_incSearch && !m_search.isEmpty())
            return searchKey(QChar());
        break;
    default:
        break;
    }
    // Space on a tick the user may give toggles it, as a click does: the view
    // hands it to the check box; it starts no search.
    if (key->key() == Qt::Key_Space && current.isValid() &&
        (m_model->flags(current) & Qt::ItemIsUserCheckable))
        return false;
    if (m_incSearch && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Swallowed whether or not a row matched, so the view's own keyboard search does not move
        // the current cell.
        searchKey(key->text().at(0));
        return true;
    }
    return false;
}

} // namespace ui
