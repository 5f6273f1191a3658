#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/framework/U_Utilitarios_Digitos.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString Digitos(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

// The mod-11 check digit over `base` with weights from `pesoInicial` down to
// 2 (then 9 down to 2 again for a CNPJ).
int DigitoDocumento(const QString& base, int pesoInicial, int pesoMaximo)
{
    int soma = 0;
    int peso = pesoInicial;
    for (QChar c : base) {
        soma += (c.unicode() - u'0') * peso;
        peso = peso == 2 ? pesoMaximo : peso - 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

using titulo_pagar::Recusa;

bool Vazio(db::Dataset& d, const char* campo)
{
    return d.FieldByName(QString::fromUtf8(campo)).AsString().isEmpty();
}

QString Texto(db::Dataset& d, const char* campo)
{
    return d.FieldByName(QString::fromUtf8(campo)).AsString();
}

int Numero(const QString& texto)
{
    return texto.trimmed().toInt();
}

// Money as the check reads it: formatted "0.00" and read back.
double Centavos(double valor)
{
    return rtl::RoundByFormat(valor, 2);
}

void FocaNaPagina(QWidget* controle)
{
    if (controle && controle->isEnabled() && controle->isVisible())
        FocaCampo(controle);
}

} // namespace

bool CPFValido(const QString& Documento)
{
    const QString d = Digitos(Documento);
    if (d.size() != 11)
        return false;
    return DigitoDocumento(d.left(9), 10, 10) == d[9].unicode() - u'0' &&
           DigitoDocumento(d.left(10), 11, 11) == d[10].unicode() - u'0';
}

bool CNPJValido(const QString& Documento)
{
    const QString d = Digitos(Documento);
    if (d.size() != 14)
        return false;
    return DigitoDocumento(d.left(12), 5, 9) == d[12].unicode() - u'0' &&
           DigitoDocumento(d.left(13), 6, 9) == d[13].unicode() - u'0';
}

void TTitulo_Pagar_Modalidade::Q_Titulo_ModalidadeBeforePost(db::Dataset& DataSet)
{
    ChecaBanco(DataSet);
    ChecaSoma(DataSet);
    ChecaValorBoleto(DataSet);
    ChecaContaBradesco(DataSet);
    ChecaBancoModalidade(DataSet);
}

void TTitulo_Pagar_Modalidade::ChecaBanco(db::Dataset& D)
{
    const int banco = int(D.FieldByName(u"CODIGO_BANCO_MODALIDADE"_s).AsInteger());
    const TBancoModalidade* b = BancoModalidade(banco, QString());
    if (!b)
        for (const TBancoModalidade& c : BancosModalidade())
            if (c.codigo == banco)
                b = &c;
    if (!b || !b->checaFavorecido)
        return;
    const int modalidade = Numero(Texto(D, "MODALIDADE_PAGAMENTO"));
    const bool isento = b->isentosFavorecido.contains(modalidade) ||
                        (b->isentaFinalidade22 && Numero(Texto(D, "FINALIDADE_DOC")) == 22);
    // Bradesco checks the PIX data before the payee, Itaú after.
    if (b->checaPix == TChecaPix::Bradesco)
        ChecaPix(D, true);
    if (!isento)
        ValidaDocumentoFavorecido(D);
    if (b->checaPix == TChecaPix::Itau)
        ChecaPix(D, false);
}

void TTitulo_Pagar_Modalidade::ChecaPix(db::Dataset& D, bool Bradesco)
{
    const QString modalidade = Texto(D, "MODALIDADE_PAGAMENTO");
    db::Field& tipoConta = D.FieldByName(u"TIPO_CONTA"_s);
    const auto converteTipoConta = [&] {
        const QString t = tipoConta.AsString();
        if (t == u"1" || t == u"2")
            tipoConta.SetAsString(u"0"_s + t);
    };
    const QString tipoChave = Texto(D, "TIPO_CHAVE");
    const QString chave = Texto(D, "CHAVE_PIX");
    const auto checaChave = [&] {
        if (tipoChave == u"02" && !chave.contains(u'@'))
            Recusa(u"O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."_s, ui::mtError);
        if (tipoChave == u"03" && chave.trimmed().size() != 11 && chave.trimmed().size() != 14)
            Recusa(u"Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."_s,
                   ui::mtError);
    };
    if (modalidade == u"45") {
        if (!tipoChave.isEmpty() && chave.isEmpty())
            Recusa(u"O tipo de chave está marcado, necessário informar a chave pix."_s, ui::mtWarning);
        if (Bradesco) {
            checaChave();
            converteTipoConta();
            if (tipoChave.isEmpty() || chave.isEmpty() || Vazio(D, "TIPO_CONTA") ||
                Vazio(D, "FINALIDADE_DOC"))
                Recusa(
                    u"Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios "
                    u"para a modalidade 45.\r\nFavor Verificar!"_s,
                    ui::mtWarning);
        } else {
            converteTipoConta();
            checaChave();
            if (tipoChave.isEmpty() || chave.isEmpty() || Vazio(D, "FINALIDADE_DOC"))
                Recusa(u"Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a "
                       u"modalidade 45.\r\nFavor Verificar!"_s,
                       ui::mtWarning);
        }
    } else if (modalidade == u"47") {
        converteTipoConta();
        if (Bradesco && (Vazio(D, "PIX_QRCODE") || Vazio(D, "TIPO_CONTA") || Vazio(D, "FINALIDADE_DOC")))
            Recusa(
                u"Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade "
                u"47.\r\nFavor Verificar!"_s,
                ui::mtWarning);
        if (!Bradesco && (Vazio(D, "PIX_QRCODE") || Vazio(D, "FINALIDADE_DOC")))
            Recusa(
                u"Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor "
                u"Verificar!"_s,
                ui::mtWarning);
    }
}

void TTitulo_Pagar_Modalidade::ValidaDocumentoFavorecido(db::Dataset& D)
{
    if (BuscaConfiguracao(u"validar_cnpj_cpf"_s).toInt() != 1)
        return;
    const QString documento = Texto(D, "CNPJ_CPF_FAVORECIDO").trimmed();
    if (Texto(D, "RAZAO_SOCIAL_FAVORECIDO").trimmed().isEmpty() && documento.isEmpty())
        return;
    if (Texto(D, "TIPO_PESSOA_FAVORECIDO") == u"J") {
        if (!CNPJValido(documento))
            Recusa(u"CNPJ do Favorecido inválido !"_s, ui::mtError);
    } else if (!CPFValido(documento)) {
        Recusa(u"CPF do Favorecido inválido !"_s, ui::mtError);
    }
}

void TTitulo_Pagar_Modalidade::ChecaSoma(db::Dataset& D)
{
    AbreTotal();
    const double lancado = Q_Total_Modalidade.IsEmpty()
                               ? 0
                               : Q_Total_Modalidade.FieldByName(u"VALOR_TOTAL"_s).AsFloat() -
                                     Q_Total_Modalidade.FieldByName(u"VALOR_MODALIDADE_BAIXADA"_s).AsFloat();
    db::Field& valor = D.FieldByName(u"VALOR"_s);
    double soma = lancado + valor.AsFloat();
    if (D.State() == db::DataSetState::Edit)
        soma -= valor.OldValue().toFloat();
    const double liquido = rtl::RoundTiesToEven(Titulo().FieldByName(u"VALOR_LIQUIDO"_s).AsFloat(), 2);
    if (liquido < rtl::RoundTiesToEven(soma, 2)) {
        ui::MessageDlg(u"O valor a pagar não pode ser maior que o valor do título!"_s, ui::mtWarning,
                       ui::mbOK);
        if (F_Titulo_Pagar_Detalhe_Modalidade)
            FocaNaPagina(F_Titulo_Pagar_Detalhe_Modalidade->DBEdit1);
        rtl::Abort();
    }
}

void TTitulo_Pagar_Modalidade::ChecaValorBoleto(db::Dataset& D)
{
    if (D.FieldByName(u"CODIGO_BANCO_FORNECEDOR"_s).AsInteger() == 33)
        return;
    const double documento = Centavos(D.FieldByName(u"VALOR_DOCUMENTO"_s).AsFloat());
    if (documento <= 0)
        return;
    for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
        if (documento == Centavos(Titulo().FieldByName(QString::fromUtf8(campo)).AsFloat()))
            return;
    ui::MessageDlg(u"Atenção! O valor aberto do título é diferente do valor contido na linha digitável do "
                   u"Boleto. Verifique!"_s,
                   ui::mtWarning, ui::mbOK);
    if (F_Titulo_Pagar_Detalhe_Modalidade)
        FocaNaPagina(F_Titulo_Pagar_Detalhe_Modalidade->DBComboBox1);
    rtl::Abort();
}

void TTitulo_Pagar_Modalidade::ChecaContaBradesco(db::Dataset& D)
{
    if (D.FieldByName(u"CODIGO_BANCO_FORNECEDOR"_s).AsInteger() != 237 ||
        Texto(D, "MODALIDADE_PAGAMENTO") != u"31")
        return;
    const QString conta = Texto(D, "CONTA_CORRENTE_FORNECEDOR");
    if (conta.contains(u'.') || conta.contains(u'-'))
        Recusa(u"Atenção! A Conta Corrente informada("_s + conta +
                   u") possui caracteres especiais. Verifique o cadastro de Entidades!"_s,
               ui::mtWarning);
    D.FieldByName(u"DIGITO_AGENCIA_FORNECEDOR"_s)
        .SetAsString(DigitoAgenciaConta(Texto(D, "CODIGO_AGENCIA_FORNECEDOR")));
    D.FieldByName(u"DIGITO_CONTA_FORNECEDOR"_s).SetAsString(DigitoAgenciaConta(conta));
}

void TTitulo_Pagar_Modalidade::ChecaBancoModalidade(db::Dataset& D)
{
    if (Vazio(D, "CODIGO_BANCO_MODALIDADE"))
        Recusa(u"É necessário informar o Banco! "_s, ui::mtError);
    const int banco = int(D.FieldByName(u"CODIGO_BANCO_MODALIDADE"_s).AsInteger());
    const int fornecedor = int(D.FieldByName(u"CODIGO_BANCO_FORNECEDOR"_s).AsInteger());
    const QString modalidade = Texto(D, "MODALIDADE_PAGAMENTO");
    const auto em = [&](std::initializer_list<const char16_t*> lista) {
        for (const char16_t* m : lista)
            if (modalidade == QStringView(m))
                return true;
        return false;
    };
    if (banco == 399) {
        if (em({u"01", u"02", u"05", u"07", u"34", u"30"}) && fornecedor != banco)
            Recusa(u"Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"_s,
                   ui::mtWarning);
        if (em({u"03", u"31"}) && fornecedor == banco)
            Recusa(
                u"Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"_s,
                ui::mtWarning);
    }
    if (banco == 409 && em({u"02", u"03", u"04"}) && fornecedor != 409)
        Recusa(u"Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."_s,
               ui::mtWarning);
    if (banco == 33 && !em({u"11", u"30", u"31"}))
        D.FieldByName(u"CODIGO_BARRA_BOLETO"_s).Clear();
    const bool cnab240 =
        F_Titulo_Pagar_Detalhe_Modalidade && F_Titulo_Pagar_Detalhe_Modalidade->leiaute_pagfor == u"CNAB 240";
    if (banco == 237 && cnab240)
        ChecaBoleto(D, banco);
    if (banco == 756) {
        ValidaDocumentoFavorecido(D);
        ChecaBoleto(D, banco);
        if (modalidade != u"16")
            for (const char* campo : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS",
                                      "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                D.FieldByName(QString::fromUtf8(campo)).Clear();
    }
}

void TTitulo_Pagar_Modalidade::ChecaBoleto(db::Dataset& D, int Banco)
{
    if (Vazio(D, "CODIGO_BANCO"))
        D.FieldByName(u"CODIGO_BANCO"_s).SetAsInteger(Banco);
    if (Texto(D, "MODALIDADE_PAGAMENTO") != u"11")
        return;
    const auto semData = [&](const char* campo) {
        db::Field& f = D.FieldByName(QString::fromUtf8(campo));
        return f.IsNull() || f.AsFloat() == 0;
    };
    if (Vazio(D, "CODIGO_BARRA_BOLETO"))
        Recusa(u"Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."_s,
               ui::mtError);
    if (semData("DATA_VENCIMENTO_BOLETO"))
        Recusa(u"Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."_s,
               ui::mtError);
    if (semData("DATA_PAGAMENTO_BOLETO"))
        Recusa(u"Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."_s, ui::mtError);
}
