#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QCalendarWidget;
class QFrame;
class QLineEdit;

namespace ui {

// A month calendar under a date edit: the edit's trailing button and
// Alt+Down open it, a click or Enter on a day hands the day over and
// closes it, Esc closes it. A read-only or disabled edit offers no calendar.
class CalendarPopup : public QObject {
    Q_OBJECT
public:
    using Current = std::function<QDate()>;
    using Chosen = std::function<void(const QDate&)>;
    CalendarPopup(QLineEdit* edit, Current current, Chosen chosen);

    QAction* action() const { return m_action; }
    void open();
    // The open calendar, or nullptr.
    QCalendarWidget* calendar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QDate& date);

    QLineEdit* m_edit;
    Current m_current;
    Chosen m_chosen;
    QAction* m_action = nullptr;
    QPointer<QFrame> m_popup;
};

} // namespace ui
