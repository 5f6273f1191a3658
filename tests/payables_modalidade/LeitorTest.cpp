#include "ModalidadeFixture.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Texto.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal: the form's port opens its device, the test writes what
// a reader would send into the other end.
class Pty {
public:
    Pty()
    {
        char nome[256] = {};
        if (openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) == 0)
            m_nome = QString::fromLocal8Bit(nome);
    }
    ~Pty()
    {
        if (m_mestre >= 0)
            ::close(m_mestre);
        if (m_escravo >= 0)
            ::close(m_escravo);
    }
    const QString& nome() const { return m_nome; }
    void envia(const QByteArray& dados)
    {
        ASSERT_EQ(::write(m_mestre, dados.constData(), dados.size()), dados.size());
    }

private:
    int m_mestre = -1;
    int m_escravo = -1;
    QString m_nome;
};

class LeitorTest : public ModalidadeTest {
public:
    void Parametros(const QString& porta, const char* extra = "9600, 8, 1, 'Nenhum', 'Nenhum'")
    {
        Executa(u"INSERT INTO KORDA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, "
                u"BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, "
                u"CONTROLE_FLUXO_LEITOR) VALUES ("_s +
                QString::number(EmpresaAtual().toInt()) + u", '"_s + NomeEstacao().toUpper() + u"', '"_s +
                porta + u"', "_s + QString::fromUtf8(extra) + u")"_s);
    }
    void Linha(int banco, const char* modalidade, const char* leiaute)
    {
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(banco);
        FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(modalidade));
        Form().leiaute_pagfor = QString::fromUtf8(leiaute);
        Form().MostraTabBanco();
    }
    QString Texto(const QString& nome)
    {
        auto* e = Form().findControl<QLineEdit>(nome);
        EXPECT_NE(e, nullptr) << nome.toStdString();
        return e ? e->text() : QString();
    }
};

// Each reading goes, trimmed, to the barcode edit of the paying bank, its
// payment form and layout; a second one replaces the first.
TEST_F(LeitorTest, Roteamento)
{
    const struct {
        int banco;
        const char* modalidade;
        const char* leiaute;
        const char* campo;
    } casos[] = {
        {1, "31", "CNAB 240", "edtCodBarBB"},
        {33, "11", "CNAB 240", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "30", "CNAB 240", "edtCodBarSantander"},
        {41, "11", "", "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
        {41, "31", "", "edtBanrisulCodBarraTT"},
        {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "31", "CNAB 240", "edtCodBarBradesco"},
        {237, "31", "PAGFOR", "ed_Codigo_Barra"},
        {237, "11", "PAGFOR", "ed_Codigo_Barra"},
        {341, "31", "", "edtCodBarItau"},
        {356, "31", "", "edtCodBarReal"},
        {399, "31", "", "edtCodBarHSBC"},
        {409, "31", "", "edtCodBarUnb"},
        {422, "COB", "", "edtSafraCodBarraTT"},
        {637, "11", "", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {637, "31", "", "edtSofisaCodBarraTT"},
        {745, "081", "", "edtCodBarCtb"},
        {756, "11", "", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
        {756, "31", "", "EdtCodBarraSicoob"},
    };
    AbreTitulo(u"1520/2"_s);
    Form().show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        Linha(c.banco, c.modalidade, c.leiaute);
        Form().ComDataPacketLeitorPacket(Form().ComDataPacketLeitor, u"  111  "_s);
        Form().ComDataPacketLeitorPacket(Form().ComDataPacketLeitor,
                                         u" 23794100000000123450350090000001234567004587 "_s);
        EXPECT_EQ(Texto(QString::fromUtf8(c.campo)), u"23794100000000123450350090000001234567004587"_s);
        QM().Cancel();
    }
    ui::testing::DialogScript script;
    Linha(999, "31", "");
    script.expect(u"Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!"_s).ofType(ui::mtError);
    Form().ComDataPacketLeitorPacket(Form().ComDataPacketLeitor, u"123"_s);
    EXPECT_EQ(script.pending(), 0u);
    QM().Cancel();
    Form().hide();
}

// Through a real port: the settings row opens it at the form's show, the
// lamps turn on, "  <digits>  \r\n" arrives trimmed in the bank's field; a
// hidden form closes the port and takes no reading.
TEST_F(LeitorTest, PortaSerial)
{
    Pty pty;
    ASSERT_FALSE(pty.nome().isEmpty());
    Parametros(pty.nome());
    AbreTitulo(u"1520/2"_s);
    Linha(341, "31", "");
    Form().show();
    Form().AbreLeitorCodBar();
    ASSERT_TRUE(Form().ComPortLeitor->Connected());
    EXPECT_EQ(Form().findControl<QLabel>(u"lblCodBarraItau"_s)->text(), u"Leitor CodBar ativado"_s);
    EXPECT_EQ(Form().findControl<QLabel>(u"lblSofisaLeitorCodBarraDesativado"_s)->text(),
              u"Leitor CodBar ativado"_s);
    pty.envia("  23794100000000123450350090000001234567004587  \r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Texto(u"edtCodBarItau"_s).isEmpty(); }));
    EXPECT_EQ(Texto(u"edtCodBarItau"_s), u"23794100000000123450350090000001234567004587"_s);
    Form().hide();
    EXPECT_FALSE(Form().ComPortLeitor->Connected());
    EXPECT_EQ(Form().findControl<QLabel>(u"lblCodBarraItau"_s)->text(), u"Leitor CodBar desativado"_s);
    // The Bradesco PAGFOR label starts as closed and changes with its own lamp.
    EXPECT_EQ(Form().findControl<QLabel>(u"lblCodBarBrd"_s)->text(), u"Leitor CodBar desativado"_s);
    Form().findControl<QLineEdit>(u"edtCodBarItau"_s)->clear();
    Form().ComDataPacketLeitorPacket(Form().ComDataPacketLeitor, u"999"_s);
    EXPECT_EQ(Texto(u"edtCodBarItau"_s), QString());
    QM().Cancel();
}

// The settings as the port takes them; a port that cannot be opened gives
// one message and leaves the port closed.
TEST_F(LeitorTest, ParametrosDaPorta)
{
    const struct {
        const char* valores;
        int velocidade;
        int dados;
        serial::TStopBits parada;
        serial::TParityBits paridade;
        serial::TFlowControl fluxo;
    } casos[] = {
        {"115200, 9, 1.5, 'impar', 'XON/XOFF'", 9600, 8, serial::TStopBits::sbOne5StopBits,
         serial::TParityBits::prSpace, serial::TFlowControl::fcHardware},
        {"19200, 7, 2, 'Ímpar', 'Software'", 19200, 7, serial::TStopBits::sbTwoStopBits,
         serial::TParityBits::prOdd, serial::TFlowControl::fcSoftware},
        {"2400, 5, 0, 'Marca', 'Nenhum'", 2400, 5, serial::TStopBits::sbTwoStopBits,
         serial::TParityBits::prMark, serial::TFlowControl::fcNone},
    };
    AbreTitulo(u"1520/2"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valores);
        Executa(u"DELETE FROM KORDA_PCP.PARAMETRO_BALANCA"_s);
        Parametros(u"/dev/korda-sem-porta"_s, c.valores);
        Form().ComPortLeitor->Settings = serial::TComPortSettings{};
        ui::testing::DialogScript script;
        script
            .expect(u"Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
                    u"cadastro "
                    u"de parâmetros ou no botão \"Leitor\" desta Tela!"_s)
            .ofType(ui::mtError);
        Form().AbreLeitorCodBar();
        EXPECT_EQ(script.pending(), 0u);
        const serial::TComPortSettings& s = Form().ComPortLeitor->Settings;
        EXPECT_EQ(s.Port, u"/dev/korda-sem-porta"_s);
        EXPECT_EQ(s.BaudRate, c.velocidade);
        EXPECT_EQ(s.DataBits, c.dados);
        EXPECT_EQ(s.StopBits, c.parada);
        EXPECT_EQ(s.Parity, c.paridade);
        EXPECT_EQ(s.FlowControl, c.fluxo);
        EXPECT_FALSE(Form().ComPortLeitor->Connected());
    }
    // No row: closed, without a message.
    Executa(u"DELETE FROM KORDA_PCP.PARAMETRO_BALANCA"_s);
    Form().AbreLeitorCodBar();
    EXPECT_FALSE(Form().ComPortLeitor->Connected());
}

} // namespace
