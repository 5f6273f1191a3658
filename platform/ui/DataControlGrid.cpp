/*
 * Shows several records at once with a single set of live controls: the panel carrying them sits
 * on the current record's row, and paintEvent() draws the other rows as boxes and text at the same
 * places. A move of the current record, added or removed rows and a new row count or height lead
 * to follow(), which scrolls m_top and moves the panel. A click goes the other way: it sets the
 * model's current row, whose signal brings follow() back. During an insert the view has one row
 * more than the model, and recordAtRow() translates between the two.
 */
#include "platform/ui/DataControlGrid.h"

#include "platform/db/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/DatasetModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

DataControlGrid::DataControlGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new DatasetModel(this))
    , m_panel(new QWidget(this))
{
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->setAutoFillBackground(true);
    setAutoFillBackground(true);
    // A click takes the focus, so the edit being left stores its value
    // before the record changes.
    setFocusPolicy(Qt::ClickFocus);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataControlGrid::follow);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataControlGrid::follow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataControlGrid::follow);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { update(); });
    connect(m_model, &DatasetModel::currentRowChanged, this, &DataControlGrid::follow);
    // Gives the grid its minimum height and places the panel before a source is set.
    setRowCount(m_rowCount);
}

DataControlGrid::~DataControlGrid() = default;

void DataControlGrid::setDataSource(db::DataSource* source)
{
    m_model->setDataSource(source);
    follow();
}

void DataControlGrid::setRowCount(int rows)
{
    m_rowCount = qMax(1, rows);
    setMinimumHeight(m_rowCount * m_panelHeight);
    follow();
}

void DataControlGrid::setPanelHeight(int height)
{
    m_panelHeight = qMax(1, height);
    setMinimumHeight(m_rowCount * m_panelHeight);
    follow();
}

bool DataControlGrid::inserting() const
{
    const db::DataSource* source = m_model->DataSource();
    return source && source->State() == db::DataSetState::Insert;
}

// A record being inserted is not among the records yet: it shows on the row
// of the record that was current, as Insert puts it before that one.
int DataControlGrid::currentViewRecord() const
{
    return inserting() ? qBound(0, m_lastCurrent, m_model->rowCount()) : m_model->currentRow();
}

int DataControlGrid::recordAtRow(int row) const
{
    const int shown = m_top + row;
    const int count = m_model->rowCount() + (inserting() ? 1 : 0);
    if (row < 0 || row >= m_rowCount || shown >= count)
        return -1;
    if (!inserting())
        return shown;
    const int insert = currentViewRecord();
    // With 4 rows in view, m_top 0, 5 records and the insert at 2, rows 0 and 1 show records 0 and
    // 1, row 2 gives kInsertRecord and row 3 gives record 2.
    return shown == insert ? kInsertRecord : shown < insert ? shown : shown - 1;
}

QString DataControlGrid::textAt(int record, const QString& fieldName) const
{
    return m_model->valueAt(record, fieldName).toString();
}

// Keeps the current record in view and its panel on its row.
void DataControlGrid::follow()
{
    const int records = m_model->rowCount() + (inserting() ? 1 : 0);
    const int current = currentViewRecord();
    if (current < 0) {
        m_top = 0;
        m_panel->hide();
        update();
        return;
    }
    // Held still during an insert, as currentViewRecord() takes the insert's place from it.
    if (!inserting())
        m_lastCurrent = current;
    if (current < m_top)
        m_top = current;
    else if (current >= m_top + m_rowCount)
        m_top = current - m_rowCount + 1;
    // After rows are removed m_top may lie too far down: with 5 records left and 3 rows in view it
    // is cut to 2, so no row stays empty needlessly.
    m_top = qBound(0, m_top, qMax(0, records - m_rowCount));
    m_panel->setGeometry(0, (current - m_top) * m_panelHeight, width(), m_panelHeight);
    m_panel->show();
    update();
}

void DataControlGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A new width of the grid reaches the panel here, as follow() does not run on a resize.
    m_panel->resize(width(), m_panelHeight);
    for (int row = 0; row < m_rowCount; ++row) {
        const int record = recordAtRow(row);
        const int y = row * m_panelHeight;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, y + m_panelHeight - 1, width(), y + m_panelHeight - 1);
        // The panel covers the current record's row. During an insert it covers the insert's row
        // instead, and the record the model calls current is drawn like the others.
        if (record < 0 || record == kInsertRecord || (!inserting() && record == m_model->currentRow()))
            continue;
        for (QObject* child : m_panel->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            auto* aware = dynamic_cast<DataAware*>(child);
            // isHidden() asks whether the control itself was hidden; isVisible() would also be
            // false while the panel is hidden.
            if (!control || !aware || control->isHidden())
                continue;
            const QRect box = control->geometry().translated(0, y);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             textAt(record, aware->DataField()));
        }
    }
}

void DataControlGrid::mousePressEvent(QMouseEvent* event)
{
    const int row = int(event->position().y()) / m_panelHeight;
    guard([this, row] {
        if (recordAtRow(row) < 0 || recordAtRow(row) == kInsertRecord)
            return;
        // Leaving a record being inserted stores it first, where it was
        // shown, so the rows keep their records.
        db::DataSource* source = m_model->DataSource();
        if (inserting() && source->DataSet())
            source->DataSet()->CheckBrowseMode();
        m_model->setCurrentRow(m_top + row);
    });
    QWidget::mousePressEvent(event);
}

} // namespace ui
