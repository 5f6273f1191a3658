#include "platform/serial/ComPort.h"
#include "platform/serial/ComLed.h"
#include "platform/serial/ComSetup.h"
#include "platform/ui/testing/GTest.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Pty {
    Pty()
    {
        char n[256] = {};
        if (openpty(&mestre, &escravo, n, nullptr, nullptr) == 0)
            nome = QString::fromLocal8Bit(n);
    }
    ~Pty()
    {
        ::close(mestre);
        ::close(escravo);
    }
    int mestre = -1;
    int escravo = -1;
    QString nome;
};

} // namespace

// Packets end at the stop string; what comes before the start string is
// dropped, and a packet split over several arrivals is joined.
TEST(ComDataPacket, SeparaPacotes)
{
    const struct {
        const char* inicio;
        QList<QByteArray> chegadas;
        QStringList pacotes;
    } casos[] = {
        {"", {"  123  \r\n"}, {u"  123  "_s}},
        {"", {"12", "3\r", "\n45\r\n6"}, {u"123"_s, u"45"_s}},
        {"\x02",
         {"lixo\x02"
          "abc\r\n\x02"
          "de",
          "f\r\n"},
         {u"abc"_s, u"def"_s}},
    };
    for (const auto& c : casos) {
        serial::TComDataPacket p;
        p.StartString = QString::fromLatin1(c.inicio);
        p.StopString = u"\r\n"_s;
        QStringList recebidos;
        p.OnPacket = [&](QObject*, const QString& t) { recebidos << t; };
        for (const QByteArray& b : c.chegadas)
            p.recebe(b);
        EXPECT_EQ(recebidos, c.pacotes);
    }
}

// A pseudo-terminal as the device: the lamp follows open and close, and
// what the other end writes arrives as packets.
TEST(ComPort, AbreLeEFecha)
{
    Pty pty;
    ASSERT_FALSE(pty.nome.isEmpty());
    serial::TComPort porta;
    serial::TComDataPacket pacotes;
    pacotes.setComPort(&porta);
    pacotes.StopString = u"\r\n"_s;
    QStringList lidos;
    pacotes.OnPacket = [&](QObject*, const QString& t) { lidos << t; };
    serial::TComLed led;
    QList<bool> estados;
    led.OnChange = [&](QObject*, bool ligado) { estados << ligado; };
    led.setComPort(&porta);
    porta.Settings.Port = pty.nome;
    porta.Settings.FlowControl = serial::TFlowControl::fcNone;
    porta.Open();
    EXPECT_TRUE(porta.Connected());
    EXPECT_TRUE(led.State());
    ASSERT_EQ(::write(pty.mestre, "7891234\r\n", 9), 9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lidos.isEmpty(); }));
    EXPECT_EQ(lidos, QStringList{u"7891234"_s});
    porta.Close();
    EXPECT_FALSE(porta.Connected());
    EXPECT_EQ(estados, (QList<bool>{true, false}));
}

// A device that does not exist: an error, and the port stays closed.
TEST(ComPort, PortaInexistente)
{
    serial::TComPort porta;
    porta.Settings.Port = u"/dev/korda-sem-porta"_s;
    EXPECT_THROW(porta.Open(), std::runtime_error);
    EXPECT_FALSE(porta.Connected());
}

// The set-up dialog starts from the port's settings and gives back the
// choices made.
TEST(ComSetup, Escolhas)
{
    serial::TComPortSettings s;
    s.Port = u"COM3"_s;
    s.BaudRate = 19200;
    serial::TF_ComSetup d(s);
    EXPECT_EQ(d.cbPorta->currentText(), u"COM3"_s);
    EXPECT_EQ(d.cbVelocidade->currentText(), u"19200"_s);
    d.cbBitsDados->setCurrentIndex(2);
    d.cbBitsParada->setCurrentIndex(1);
    d.cbParidade->setCurrentIndex(2);
    d.cbFluxo->setCurrentIndex(1);
    const serial::TComPortSettings e = d.Escolhas();
    EXPECT_EQ(e.Port, u"COM3"_s);
    EXPECT_EQ(e.BaudRate, 19200);
    EXPECT_EQ(e.DataBits, 7);
    EXPECT_EQ(e.StopBits, serial::TStopBits::sbOne5StopBits);
    EXPECT_EQ(e.Parity, serial::TParityBits::prEven);
    EXPECT_EQ(e.FlowControl, serial::TFlowControl::fcSoftware);
}
