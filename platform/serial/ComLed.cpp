#include "platform/serial/ComLed.h"

#include "platform/serial/ComPort.h"

#include <QPainter>

namespace serial {

TComLed::TComLed(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(14, 14);
}

void TComLed::setComPort(TComPort* Port)
{
    Port->addConnectionListener(this, [this](bool ligado) { muda(ligado); });
    muda(Port->Connected());
}

void TComLed::muda(bool Ligado)
{
    if (Ligado == m_ligado)
        return;
    m_ligado = Ligado;
    update();
    if (OnChange)
        OnChange(this, Ligado);
}

void TComLed::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(m_ligado ? QColor(0, 200, 0) : QColor(0, 70, 0));
    p.setPen(Qt::black);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

} // namespace serial
