/*
 * Drops a month calendar from a line edit and hands the picked day to a callback. The trailing
 * action and the edit's event filter both lead to open(), which builds a new popup, seeds it from
 * m_current and fits it on the screen. The calendar's signals lead to choose(), which closes the
 * popup before m_chosen runs. The popup is deleted after closing, and m_popup, a QPointer, then
 * turns null, which lets the next open() through.
 */
#include "platform/ui/CalendarPopup.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// A small drawn calendar leaf: themes seldom carry one on every desktop.
QIcon iconeCalendario()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0xc0, 0x30, 0x30));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pixmap);
}

} // namespace

CalendarPopup::CalendarPopup(QLineEdit* edit, Current current, Chosen chosen)
    : QObject(edit)
    , m_edit(edit)
    , m_current(std::move(current))
    , m_chosen(std::move(chosen))
{
    m_action = edit->addAction(iconeCalendario(), QLineEdit::TrailingPosition);
    m_action->setObjectName(QStringLiteral("actCalendario"));
    m_action->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(m_action, &QAction::triggered, this, &CalendarPopup::open);
    edit->installEventFilter(this);
}

QCalendarWidget* CalendarPopup::calendar() const
{
    return m_popup ? m_popup->findChild<QCalendarWidget*>() : nullptr;
}

void CalendarPopup::open()
{
    if (!m_edit->isEnabled() || m_edit->isReadOnly() || m_popup)
        return;
    m_popup = new QFrame(m_edit, Qt::Popup);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new QCalendarWidget(m_popup);
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setGridVisible(true);
    // With no callback, or an invalid date from it, the calendar starts on today.
    const QDate current = m_current ? m_current() : QDate();
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::clicked, this, &CalendarPopup::choose);
    connect(calendar, &QCalendarWidget::activated, this, &CalendarPopup::choose);

    // The popup needs its final size here, because the placement below reads its height and width
    // before it is shown.
    m_popup->adjustSize();
    QPoint at = m_edit->mapToGlobal(QPoint(0, m_edit->height()));
    if (const QScreen* screen = m_edit->screen()) {
        const QRect area = screen->availableGeometry();
        // A popup that would pass the bottom of the screen goes above the edit. With the edit's
        // top at 1000, its height 24, a popup of 200 and a bottom of 1039, 1224 is too low, so y
        // becomes 800.
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(m_edit->mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a popup wider than the screen lands on the left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    calendar->setFocus();
}

void CalendarPopup::choose(const QDate& date)
{
    if (m_popup)
        m_popup->close();
    // Focus returns to the edit before the callback runs, so a handler that moves the focus has
    // the last word.
    m_edit->setFocus();
    if (m_chosen && date.isValid())
        m_chosen(date);
}

bool CalendarPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Alt; Ctrl+Alt+Down passes on to the edit.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            open();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
