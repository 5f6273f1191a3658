// The serial barcode reader of the payment-modality form: the port opened
// from the workstation's settings at every show, its lamps, and each reading
// written into the barcode edit of the row's bank and payment form.
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Texto.h"
#include "module/payables/U_Modalidade_Pagamento_CodBarra.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/serial/ComLed.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The settings row's texts and numbers as the port takes them; a value the
// port does not know leaves its setting as it was (speed, data bits, flow),
// or picks the last choice (stop bits, parity).
void AplicaParametros(serial::TComPortSettings& s, const db::Dataset& q)
{
    const auto campo = [&](const char* nome) -> const db::Field& {
        return q.FieldByName(QString::fromUtf8(nome));
    };
    s.Port = campo("porta_leitor").AsString();
    const int velocidade = int(campo("bits_segundos_leitor").AsInteger());
    if (serial::VelocidadeValida(velocidade))
        s.BaudRate = velocidade;
    const int dados = int(campo("bits_dados_leitor").AsInteger());
    if (dados >= 5 && dados <= 8)
        s.DataBits = dados;
    const double parada = campo("Bits_Parada_leitor").AsFloat();
    s.StopBits = parada == 1     ? serial::TStopBits::sbOneStopBit
                 : parada == 1.5 ? serial::TStopBits::sbOne5StopBits
                                 : serial::TStopBits::sbTwoStopBits;
    const QString paridade = campo("Paridade_leitor").AsString();
    s.Parity = paridade == u"Nenhum"  ? serial::TParityBits::prNone
               : paridade == u"Par"   ? serial::TParityBits::prEven
               : paridade == u"Ímpar" ? serial::TParityBits::prOdd
               : paridade == u"Marca" ? serial::TParityBits::prMark
                                      : serial::TParityBits::prSpace;
    const QString fluxo = campo("Controle_Fluxo_leitor").AsString();
    if (fluxo == u"Nenhum")
        s.FlowControl = serial::TFlowControl::fcNone;
    else if (fluxo == u"Hardware")
        s.FlowControl = serial::TFlowControl::fcHardware;
    else if (fluxo == u"Software")
        s.FlowControl = serial::TFlowControl::fcSoftware;
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaLeitor()
{
    ComPortLeitor = new serial::TComPort(this);
    ComPortLeitor->setObjectName(u"ComPortLeitor"_s);
    ComDataPacketLeitor = new serial::TComDataPacket(this);
    ComDataPacketLeitor->setObjectName(u"ComDataPacketLeitor"_s);
    ComDataPacketLeitor->setComPort(ComPortLeitor);
    ComDataPacketLeitor->StopString = u"\r\n"_s;
    ComDataPacketLeitor->OnPacket = [this](QObject* s, const QString& p) {
        ui::guard([&] { ComDataPacketLeitorPacket(s, p); });
    };
    Q_ParametroPerifericos.Name = u"Q_ParametroPerifericos"_s;
    Q_ParametroPerifericos.SQL.SetText(u"select /*PRG #6018 */ * from KORDA_PCP.PARAMETRO_BALANCA\n"
                                       u" where codigo_empresa = :codigo_empresa\n"
                                       u"   and estacao = :ESTACAO"_s);
    B_Leitor = AdicionaBotao(ToolBar1, u"B_Leitor"_s, u"&Leitor"_s,
                             u"Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"_s);
    ui::events(B_Leitor).OnClick = ui::method(this, &TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick);
    const auto lampada = [this](const QString& led, const QString& rotulo, const QString& inicial,
                                QWidget* junto) {
        if (!junto)
            return;
        auto* linha = ui::create<QWidget>(junto->parentWidget(), u"pnl"_s + led);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        auto* l = new serial::TComLed(linha);
        l->setObjectName(led);
        auto* r = ui::create<QLabel>(linha, rotulo);
        r->setText(inicial);
        h->addWidget(l);
        h->addWidget(r);
        h->addStretch();
        junto->parentWidget()->layout()->addWidget(linha);
        l->OnChange = [r](QObject*, bool ligado) {
            r->setText(ligado ? u"Leitor CodBar ativado"_s : u"Leitor CodBar desativado"_s);
        };
        l->setComPort(ComPortLeitor);
    };
    for (const TBoletoModalidade& b : BoletosModalidade())
        lampada(b.led, b.rotuloLed, b.rotuloInicial, Controle<QWidget>(u"pnlBoleto"_s + b.codBar));
    for (const TTributoCodBarModalidade& t : TributosCodBarModalidade())
        if (!t.led.isEmpty())
            lampada(t.led, t.rotuloLed, u"Leitor CodBar"_s, Controle<QWidget>(u"pnlCodBar"_s + t.codBar));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitorCodBar()
{
    try {
        ComPortLeitor->Close();
        Q_ParametroPerifericos.Close();
        Q_ParametroPerifericos.ParamByName(u"codigo_empresa"_s).SetAsInteger(EmpresaAtual().toInt());
        Q_ParametroPerifericos.ParamByName(u"ESTACAO"_s).SetAsString(NomeEstacao().toUpper());
        Q_ParametroPerifericos.Open();
        if (Q_ParametroPerifericos.IsEmpty())
            return;
        AplicaParametros(ComPortLeitor->Settings, Q_ParametroPerifericos);
        ComDataPacketLeitor->StartString.clear();
        ComDataPacketLeitor->StopString = u"\r\n"_s;
        ComPortLeitor->Open();
    } catch (const std::exception&) {
        ui::MessageDlg(
            u"Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
            u"cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"_s,
            ui::mtError, ui::mbOK);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(QObject*)
{
    try {
        ComPortLeitor->Close();
        ComPortLeitor->ShowSetupDialog();
        if (!ComPortLeitor->Connected())
            ComPortLeitor->Open();
    } catch (const std::exception&) {
    }
}

// The port stays with the form between rows, but a reading belongs to the
// row on screen: a hidden form takes none.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(QObject*, const QString& Packet)
{
    const QString texto = Packet.trimmed();
    if (!MainTable || !isVisible())
        return;
    const QString destino = Linha().Active()
                                ? CampoLeitorCodBar(int(Campo("CODIGO_BANCO_MODALIDADE").AsInteger()),
                                                    Campo("MODALIDADE_PAGAMENTO").AsString(), leiaute_pagfor)
                                : QString();
    if (destino.isEmpty()) {
        ui::MessageDlg(u"Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!"_s, ui::mtError,
                       ui::mbOK);
        return;
    }
    Controle<QLineEdit>(destino)->setText(texto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::hideEvent(QHideEvent* Event)
{
    // Closed while hidden: what the reader sends meanwhile reaches no row.
    if (ComPortLeitor)
        ComPortLeitor->Close();
    TF_DetailGrid2::hideEvent(Event);
}
