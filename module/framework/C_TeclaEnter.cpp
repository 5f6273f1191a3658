/*
 * Decides from the focused control whether Enter moves within a grid, moves to the next control or
 * is left alone. TrataEnter tests in a fixed order: no focus or a button, then a grid, then a
 * memo. An editor inside a grid therefore counts as the grid, except under SempreAvanca, which
 * skips the grid test.
 */
#include "module/framework/C_TeclaEnter.h"

#include "platform/ui/Form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace {

QAbstractItemView* gridOf(QWidget* control, const QWidget* form)
{
    // Focus may sit on a child of the grid, such as a cell editor, so the search climbs the
    // parents and stops before the form.
    for (QWidget* w = control; w && w != form; w = w->parentWidget())
        if (auto* grid = qobject_cast<QAbstractItemView*>(w))
            return grid;
    return nullptr;
}

bool keepsEnter(QWidget* control, const QWidget* form)
{
    for (QWidget* w = control; w && w != form; w = w->parentWidget())
        if (ui::enterKeeps(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            return true;
    return false;
}

bool columnShown(const QAbstractItemView* grid, int column)
{
    const auto* table = qobject_cast<const QTableView*>(grid);
    return !table || !table->isColumnHidden(column);
}

// The grid's next visible column in the same row; after the last, the first.
void nextColumn(QAbstractItemView* grid)
{
    const QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (!model || !current.isValid())
        return;
    const int count = model->columnCount(current.parent());
    // With 4 columns, the current one 2 and column 3 hidden, step 1 gives 3 and is skipped, and
    // step 2 gives (2 + 2) % 4 = 0. The last step comes back to the current column, so a single
    // visible column stays selected.
    for (int step = 1; step <= count; ++step) {
        const int column = (current.column() + step) % count;
        if (columnShown(grid, column)) {
            grid->setCurrentIndex(model->index(current.row(), column, current.parent()));
            return;
        }
    }
}

} // namespace

bool TrataEnter(ui::Form& form, TRegraEnter regra)
{
    QWidget* active = form.ActiveControl();
    if (!active || active == &form || qobject_cast<QAbstractButton*>(active))
        return false;
    if (regra != TRegraEnter::SempreAvanca) {
        if (QAbstractItemView* grid = gridOf(active, &form)) {
            // The key counts as used even when the grid has no current cell and nothing moves.
            nextColumn(grid);
            return true;
        }
    }
    if (regra == TRegraEnter::GradeColunaMemoMantem && keepsEnter(active, &form))
        return false;
    if (regra == TRegraEnter::Filter5) {
        try {
            form.selectNext();
        } catch (...) {
            // Moving focus may run handlers; this dialog ignores their failure.
        }
        return true;
    }
    form.selectNext();
    return true;
}
