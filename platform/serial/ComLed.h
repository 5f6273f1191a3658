#pragma once

#include <QWidget>

#include <functional>

namespace serial {

class TComPort;

// A lamp that shows a port's connection state: green while open, dark while
// closed. OnChange is told each new state.
class TComLed : public QWidget {
    Q_OBJECT
public:
    explicit TComLed(QWidget* parent = nullptr);

    void setComPort(TComPort* Port);
    bool State() const { return m_ligado; }
    std::function<void(QObject* Sender, bool Ligado)> OnChange;

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void muda(bool Ligado);
    bool m_ligado = false;
};

} // namespace serial
