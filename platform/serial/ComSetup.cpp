#include "platform/serial/ComSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSerialPortInfo>

namespace serial {

namespace {

QComboBox* Combo(QWidget* pai, const QString& nome, const QStringList& itens, int atual)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    c->addItems(itens);
    c->setCurrentIndex(atual);
    return c;
}

const int Velocidades[] = {2400, 4800, 9600, 14400, 19200, 38400};

} // namespace

TF_ComSetup::TF_ComSetup(const TComPortSettings& Inicial, QWidget* parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_ComSetup"));
    setWindowTitle(QStringLiteral("Configuração da Porta Serial"));
    auto* f = new QFormLayout(this);
    cbPorta = new QComboBox(this);
    cbPorta->setObjectName(QStringLiteral("cbPorta"));
    cbPorta->setEditable(true);
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        cbPorta->addItem(p.portName());
    cbPorta->setCurrentText(Inicial.Port);
    f->addRow(QStringLiteral("Porta"), cbPorta);
    QStringList velocidades;
    int atual = 2;
    for (int i = 0; i < int(std::size(Velocidades)); ++i) {
        velocidades << QString::number(Velocidades[i]);
        if (Velocidades[i] == Inicial.BaudRate)
            atual = i;
    }
    cbVelocidade = Combo(this, QStringLiteral("cbVelocidade"), velocidades, atual);
    f->addRow(QStringLiteral("Bits por segundo"), cbVelocidade);
    cbBitsDados = Combo(this, QStringLiteral("cbBitsDados"),
                        {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                        qBound(0, Inicial.DataBits - 5, 3));
    f->addRow(QStringLiteral("Bits de dados"), cbBitsDados);
    cbBitsParada =
        Combo(this, QStringLiteral("cbBitsParada"),
              {QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")}, int(Inicial.StopBits));
    f->addRow(QStringLiteral("Bits de parada"), cbBitsParada);
    cbParidade = Combo(this, QStringLiteral("cbParidade"),
                       {QStringLiteral("Nenhum"), QStringLiteral("Ímpar"), QStringLiteral("Par"),
                        QStringLiteral("Marca"), QStringLiteral("Espaço")},
                       int(Inicial.Parity));
    f->addRow(QStringLiteral("Paridade"), cbParidade);
    cbFluxo = Combo(this, QStringLiteral("cbFluxo"),
                    {QStringLiteral("Hardware"), QStringLiteral("Software"), QStringLiteral("Nenhum")},
                    int(Inicial.FlowControl));
    f->addRow(QStringLiteral("Controle de fluxo"), cbFluxo);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    f->addRow(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, [this] { setModalResult(ui::mrOk); });
    connect(botoes, &QDialogButtonBox::rejected, this, [this] { setModalResult(ui::mrCancel); });
}

TComPortSettings TF_ComSetup::Escolhas() const
{
    TComPortSettings s;
    s.Port = cbPorta->currentText().trimmed();
    s.BaudRate = Velocidades[qBound(0, cbVelocidade->currentIndex(), int(std::size(Velocidades)) - 1)];
    s.DataBits = 5 + qBound(0, cbBitsDados->currentIndex(), 3);
    s.StopBits = static_cast<TStopBits>(qBound(0, cbBitsParada->currentIndex(), 2));
    s.Parity = static_cast<TParityBits>(qBound(0, cbParidade->currentIndex(), 4));
    s.FlowControl = static_cast<TFlowControl>(qBound(0, cbFluxo->currentIndex(), 2));
    return s;
}

} // namespace serial
