#include "platform/serial/ComPort.h"

#include "platform/serial/ComSetup.h"

#include <QPointer>
#include <QSerialPort>

#include <stdexcept>
#include <utility>

namespace serial {

namespace {

QSerialPort::StopBits paradas(TStopBits s)
{
    switch (s) {
    case TStopBits::sbOneStopBit:
        return QSerialPort::OneStop;
    case TStopBits::sbOne5StopBits:
        return QSerialPort::OneAndHalfStop;
    case TStopBits::sbTwoStopBits:
        break;
    }
    return QSerialPort::TwoStop;
}

QSerialPort::Parity paridade(TParityBits p)
{
    switch (p) {
    case TParityBits::prNone:
        return QSerialPort::NoParity;
    case TParityBits::prOdd:
        return QSerialPort::OddParity;
    case TParityBits::prEven:
        return QSerialPort::EvenParity;
    case TParityBits::prMark:
        return QSerialPort::MarkParity;
    case TParityBits::prSpace:
        break;
    }
    return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl fluxo(TFlowControl f)
{
    switch (f) {
    case TFlowControl::fcHardware:
        return QSerialPort::HardwareControl;
    case TFlowControl::fcSoftware:
        return QSerialPort::SoftwareControl;
    case TFlowControl::fcNone:
        break;
    }
    return QSerialPort::NoFlowControl;
}

} // namespace

bool VelocidadeValida(int BaudRate)
{
    switch (BaudRate) {
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
    case 38400:
        return true;
    default:
        return false;
    }
}

struct TComPort::Ouvinte {
    QPointer<QObject> dono;
    std::function<void(bool)> funcao;
};

TComPort::TComPort(QObject* parent)
    : QObject(parent)
    , m_port(std::make_unique<QSerialPort>())
{
    QObject::connect(m_port.get(), &QSerialPort::readyRead, this, [this] {
        const QByteArray dados = m_port->readAll();
        if (OnRxChar && !dados.isEmpty())
            OnRxChar(dados);
    });
    QObject::connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A device that goes away closes the port; the lamps follow.
        if (e == QSerialPort::ResourceError && m_port->isOpen()) {
            m_port->close();
            avisa(false);
        }
    });
}

TComPort::~TComPort()
{
    if (m_port->isOpen())
        m_port->close();
}

void TComPort::Open()
{
    if (m_port->isOpen())
        return;
    m_port->setPortName(Settings.Port);
    if (!m_port->open(QIODevice::ReadWrite))
        throw std::runtime_error(
            QStringLiteral("Porta %1: %2").arg(Settings.Port, m_port->errorString()).toStdString());
    // The line settings go after the open: a device refuses them while closed.
    const bool ok = m_port->setBaudRate(Settings.BaudRate) &&
                    m_port->setDataBits(static_cast<QSerialPort::DataBits>(Settings.DataBits)) &&
                    m_port->setStopBits(paradas(Settings.StopBits)) &&
                    m_port->setParity(paridade(Settings.Parity)) &&
                    m_port->setFlowControl(fluxo(Settings.FlowControl));
    if (!ok) {
        const QString erro = m_port->errorString();
        m_port->close();
        throw std::runtime_error(QStringLiteral("Porta %1: %2").arg(Settings.Port, erro).toStdString());
    }
    m_port->clearError();
    avisa(true);
}

void TComPort::Close()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    avisa(false);
}

bool TComPort::Connected() const
{
    return m_port->isOpen();
}

bool TComPort::ShowSetupDialog()
{
    TF_ComSetup dialogo(Settings);
    if (dialogo.ShowModal() != ui::mrOk)
        return false;
    Settings = dialogo.Escolhas();
    return true;
}

void TComPort::addConnectionListener(QObject* Owner, std::function<void(bool)> Listener)
{
    m_ouvintes.push_back(std::make_unique<Ouvinte>(Ouvinte{Owner, std::move(Listener)}));
}

void TComPort::avisa(bool Conectado)
{
    for (const auto& o : m_ouvintes)
        if (o->dono)
            o->funcao(Conectado);
}

TComDataPacket::TComDataPacket(QObject* parent)
    : QObject(parent)
{
}

void TComDataPacket::setComPort(TComPort* Port)
{
    Port->OnRxChar = [this](const QByteArray& dados) { recebe(dados); };
}

void TComDataPacket::recebe(const QByteArray& Dados)
{
    m_buffer += QString::fromLatin1(Dados);
    if (StopString.isEmpty()) {
        const QString pacote = std::exchange(m_buffer, QString());
        if (OnPacket)
            OnPacket(this, pacote);
        return;
    }
    for (;;) {
        if (!StartString.isEmpty()) {
            const qsizetype inicio = m_buffer.indexOf(StartString);
            if (inicio < 0) {
                m_buffer.clear();
                return;
            }
            m_buffer.remove(0, inicio + StartString.size());
        }
        const qsizetype fim = m_buffer.indexOf(StopString);
        if (fim < 0) {
            if (!StartString.isEmpty())
                m_buffer.prepend(StartString);
            return;
        }
        const QString pacote = m_buffer.left(fim);
        m_buffer.remove(0, fim + StopString.size());
        if (OnPacket)
            OnPacket(this, pacote);
    }
}

} // namespace serial
