#include "module/collection/U_MensagemNossoNumero.h"

#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TF_MensagemNossoNumero* F_MensagemNossoNumero = nullptr;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QWidget* AOwner)
    : TF_Single_Form5(AOwner)
{
    setObjectName(QStringLiteral("F_MensagemNossoNumero"));
    setWindowTitle(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    auto* layout = new QVBoxLayout(Panel_Client);
    lblMensagem = new QLabel(Panel_Client);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    QFont negrito = lblMensagem->font();
    negrito.setBold(true);
    lblMensagem->setFont(negrito);
    lblMensagem->setStyleSheet(QStringLiteral("color: red;"));
    lblObservacao = new QLabel(Panel_Client);
    lblObservacao->setObjectName(QStringLiteral("lblObservacao"));
    lblObservacao->setText(QStringLiteral(
        "Observação: Caso não deseje visualizar esta mensagem até que se atualize \r\na Faixa de "
        "números válidos, acesse o cadastro de Contas Correntes \r\ne desmarque a opção de "
        "\"Exibir aviso de término da faixa\"."));
    B_Ok = new QPushButton(QStringLiteral("&Ok"), Panel_Client);
    B_Ok->setObjectName(QStringLiteral("B_Ok"));
    layout->addWidget(lblMensagem, 1);
    layout->addWidget(lblObservacao);
    layout->addWidget(B_Ok, 0, Qt::AlignHCenter);
    ui::connectGuarded(B_Ok, &QPushButton::clicked, this, [this](auto&&...) { B_OkClick(B_Ok); });
    resize(520, 300);
}

void TF_MensagemNossoNumero::B_OkClick(QObject*)
{
    setModalResult(ui::mrOk);
}

namespace u_mensagemnossonumero {

struct Faixa {
    QString Tipo, NomeBanco, NomeConta;
    double NumeroBoleto = 0;
    rtl::Variant Fim, Resta, Flag;
};

// The range of the account; false when there is no row.
bool LeFaixa(double CodigoBanco, double SequencialConta, Faixa& f)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT /*PRG# 4405*/"));
    q.SQL.Add(QStringLiteral("       CASE WHEN LENGTH(TRIM(B.TIPO_NUMERACAO_BOLETO)) > 0"
                             " THEN B.TIPO_NUMERACAO_BOLETO ELSE 'B' END TIPO_NUMERACAO_BOLETO,"));
    q.SQL.Add(QStringLiteral("       CASE WHEN LENGTH(TRIM(B.TIPO_NUMERACAO_BOLETO)) > 0"
                             " AND B.TIPO_NUMERACAO_BOLETO <> 'B'"));
    q.SQL.Add(
        QStringLiteral("            THEN DECODE(B.TIPO_NUMERACAO_BOLETO, 'C', NVL(C.NUMERO_BOLETO, 0), 0)"));
    q.SQL.Add(QStringLiteral("            ELSE NVL(B.NUMERO_BOLETO, 0) END NUMERO_BOLETO,"));
    q.SQL.Add(QStringLiteral("       B.NOME NOME_BANCO,"));
    q.SQL.Add(QStringLiteral("       C.NUMERO_CONTA || '-' || C.DIGITO || '(' || C.NOME || ')' NOME_CONTA,"));
    q.SQL.Add(QStringLiteral(
        "       C.NOSSO_NUMERO_INI, C.NOSSO_NUMERO_FIM, C.QUANTIDADE_RESTA_MSG, C.FLAG_MENSAGEM"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_FIN.BANCO B, KORDA_FIN.AGENCIA A, KORDA_FIN.CONTA_CORRENTE C"));
    q.SQL.Add(QStringLiteral(" WHERE B.CODIGO_BANCO = :CODIGO_BANCO"));
    q.SQL.Add(QStringLiteral("   AND A.CODIGO_BANCO = B.CODIGO_BANCO"));
    q.SQL.Add(QStringLiteral("   AND C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"));
    q.SQL.Add(QStringLiteral("   AND C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA"));
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(CodigoBanco);
    q.ParamByName(QStringLiteral("SEQ_NUMERO_CONTA")).SetAsFloat(SequencialConta);
    q.Open();
    if (q.Eof())
        return false;
    f.Tipo = q.FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO")).AsString();
    f.NumeroBoleto = q.FieldByName(QStringLiteral("NUMERO_BOLETO")).AsFloat();
    f.NomeBanco = q.FieldByName(QStringLiteral("NOME_BANCO")).AsString();
    f.NomeConta = q.FieldByName(QStringLiteral("NOME_CONTA")).AsString();
    f.Fim = q.FieldByName(QStringLiteral("NOSSO_NUMERO_FIM")).Value();
    f.Resta = q.FieldByName(QStringLiteral("QUANTIDADE_RESTA_MSG")).Value();
    f.Flag = q.FieldByName(QStringLiteral("FLAG_MENSAGEM")).Value();
    return true;
}

// The warning's text; empty when none is due.
QString Mensagem(const Faixa& f)
{
    if (f.Fim.isNull())
        return {};
    const double fim = f.Fim.toFloat();
    const double proximo = f.NumeroBoleto + 1;
    const double resta = f.Resta.isNull() ? 0 : f.Resta.toFloat();
    const bool banco = f.Tipo == u"B";
    QString texto;
    // Used up once the next number reaches the end: the user hears of it
    // while the range's last number can still be issued.
    if (fim <= proximo)
        texto = QStringLiteral("A faixa de nosso-número ") +
                (banco ? QStringLiteral("acabou!")
                       : QStringLiteral("da conta corrente ") + f.NomeConta + QStringLiteral(" acabou!"));
    else if (fim <= f.NumeroBoleto + resta && !f.Flag.isNull() && f.Flag.toInt() == 1)
        texto =
            QStringLiteral("A faixa de nosso-número atual ") +
            (banco ? QStringLiteral("está acabando!!")
                   : QStringLiteral("da conta corrente ") + f.NomeConta + QStringLiteral(" está acabando!!"));
    else
        return {};
    return texto + QStringLiteral("\rNosso-Número: \r Atual  -> ") + rtl::FloatToStr(proximo) +
           QStringLiteral("\r Limite -> ") + rtl::FloatToStr(fim) +
           QStringLiteral("\r\rEntre em contato com o Banco ") + f.NomeBanco +
           QStringLiteral(", para obter uma nova faixa.");
}

} // namespace u_mensagemnossonumero

void VerificaFaixaNossoNumero(double CodigoBanco, double SequencialConta)
{
    namespace m = u_mensagemnossonumero;
    QString texto;
    try {
        m::Faixa faixa;
        if (!m::LeFaixa(CodigoBanco, SequencialConta, faixa))
            return;
        texto = m::Mensagem(faixa);
    } catch (const db::DbError&) {
        // The warning is a courtesy: the run goes on without it.
        return;
    }
    if (texto.isEmpty())
        return;
    auto dialogo = std::make_unique<TF_MensagemNossoNumero>();
    F_MensagemNossoNumero = dialogo.get();
    struct Libera {
        ~Libera() { F_MensagemNossoNumero = nullptr; }
    } libera;
    dialogo->lblMensagem->setText(texto);
    dialogo->ShowModal();
}
