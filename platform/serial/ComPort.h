#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSerialPort;

namespace serial {

enum class TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum class TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum class TFlowControl { fcHardware, fcSoftware, fcNone };

// What a port is opened with. The defaults are those of a reader fresh from
// the form: COM2, 9600 bits per second, eight data bits, no parity, one stop
// bit and the hardware-style flow (CTS, RTS as handshake, DTR off).
struct TComPortSettings {
    QString Port = QStringLiteral("COM2");
    int BaudRate = 9600;
    int DataBits = 8;
    TStopBits StopBits = TStopBits::sbOneStopBit;
    TParityBits Parity = TParityBits::prNone;
    TFlowControl FlowControl = TFlowControl::fcHardware;
};

// The speeds a port takes.
bool VelocidadeValida(int BaudRate);

// One serial port. A port name is the device's own ("COM1" on Windows,
// "/dev/ttyS0" or a pseudo-terminal elsewhere). Received bytes are handed to
// OnRxChar as they arrive, on the thread that owns the port; the
// connection-state listeners follow every open and close.
class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    TComPortSettings Settings;

    // Opens with Settings; a port that does not exist, is busy or refuses a
    // setting raises std::runtime_error and stays closed.
    void Open();
    void Close();
    bool Connected() const;

    // The set-up dialog of the port's settings; true when confirmed (Settings
    // then hold its choices).
    bool ShowSetupDialog();

    std::function<void(const QByteArray&)> OnRxChar;
    // Every listener is told the new connection state.
    void addConnectionListener(QObject* Owner, std::function<void(bool)> Listener);

private:
    void avisa(bool Conectado);

    std::unique_ptr<QSerialPort> m_port;
    struct Ouvinte;
    std::vector<std::unique_ptr<Ouvinte>> m_ouvintes;
};

// Splits what a port receives into packets: each complete text that ends in
// StopString (after StartString, when one is set) is one packet, given to
// OnPacket without its delimiters.
class TComDataPacket : public QObject {
    Q_OBJECT
public:
    explicit TComDataPacket(QObject* parent = nullptr);

    void setComPort(TComPort* Port);
    QString StartString;
    QString StopString;
    std::function<void(QObject* Sender, const QString& Packet)> OnPacket;

    // The bytes arrive as the port's text (Latin-1, as readers send it).
    void recebe(const QByteArray& Dados);

private:
    QString m_buffer;
};

} // namespace serial
