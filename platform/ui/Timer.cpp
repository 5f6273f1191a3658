#include "platform/ui/Timer.h"

#include "platform/ui/Application.h"

namespace ui {

Timer::Timer(QObject* parent)
    : QObject(parent) {
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { guard([&] { OnTimer(this); }); });
}

void Timer::setInterval(int milliseconds) {
    m_timer.setInterval(milliseconds);
    update();
}

void Timer::setEnabled(bool enabled) {
    m_enabled = enabled;
    update();
}

void Timer::update() {
    // Re-enabling or changing the interval restarts the count, as in Delphi.
    if (m_enabled && m_timer.interval() > 0)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace ui
