#pragma once

#include "platform/ui/Event.h"

#include <QObject>
#include <QTimer>

namespace ui {

// Delphi's TTimer: OnTimer runs through the guard every Interval ms while
// Enabled. Unlike the Delphi default it starts disabled; a form that wants
// it running from the start calls setEnabled(true).
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    int Interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    Event<QObject*> OnTimer;

private:
    void update();

    QTimer m_timer;
    bool m_enabled = false;
};

} // namespace ui
