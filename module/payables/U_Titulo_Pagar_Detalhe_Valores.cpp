// The title editor's values and currency: fine and interest from their
// percentages, the net value due today, the rates of a new title and the
// exchange-closing panel.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

void TF_Titulo_Pagar_Detalhe::CriaConsultasValores()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_Cotacao.Name = u"Q_Cotacao"_s;
    Q_Cotacao.SetDatabase(banco);
    Q_Cotacao.SQL.SetText(
        u"SELECT DECODE(:ORIGEM, 'T', :VALOR, KORDA_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE)) "
        u"VALOR_CAMBIO,\n"
        u"       KORDA_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE) COTACAO_HOJE\n"
        u"  FROM DUAL"_s);
    Q_Cotacao.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR_CAMBIO"_s).DisplayFormat = u",0.00"_s;
        d.FieldByName(u"COTACAO_HOJE"_s).DisplayFormat = u",0.00"_s;
    };
    Q_ValorAtualizado.Name = u"Q_ValorAtualizado"_s;
    Q_ValorAtualizado.SetDatabase(banco);
    Q_ValorAtualizado.SQL.SetText(
        u"select /* PRG #4044 */ KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, "
        u"TRUNC(SYSDATE) )  valor_atualizado\n"
        u"  from KORDA_FIN.TITULO_PAGAR t\n"
        u" where t.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s);
}

double TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const rtl::Variant& Indice)
{
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"SELECT KORDA_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL"_s);
    q.ParamByName(u"INDICE"_s).SetValue(Indice);
    q.ParamByName(u"DATA"_s).SetAsDateTime(std::floor(DataHoraServidor()));
    q.Open();
    return q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
}

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit(QObject*)
{
    if (Campo("JUROS_MULTA").AsFloat() > 0 && Editando())
        Campo("MULTA").SetAsFloat(Campo("VALOR").AsFloat() * Campo("JUROS_MULTA").AsFloat() / 100);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit(QObject*)
{
    if (Editando()) {
        if (Campo("JUROS_MORA").AsFloat() > 0)
            Campo("MORA_DIARIA").SetAsFloat(Campo("VALOR").AsFloat() * Campo("JUROS_MORA").AsFloat() / 100);
        if (Campo("MORA_DIARIA").AsFloat() != 0 && Campo("VALOR_JUROS").AsFloat() != 0)
            Campo("VALOR_JUROS").SetAsFloat(0);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    Q_ValorAtualizado.Close();
    Q_ValorAtualizado.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_ValorAtualizado.Open();
    if (!Editando())
        return;
    Campo("VALOR_ATUALIZADO")
        .SetAsFloat(Q_ValorAtualizado.IsEmpty() ? 0 : Q_ValorAtualizado.Fields(0).AsFloat());
    Campo("VALOR_LIQUIDO").SetAsFloat(CalculaValorAtualizadoHoje());
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(QObject* Sender)
{
    dbMultaPercExit(Sender);
    dbMoraPercExit(Sender);
    if (m_lista.Q_TituloPagar.State() != db::DataSetState::Insert)
        return;
    Q_Cotacao.Close();
    Q_Cotacao.ParamByName(u"ORIGEM"_s).SetAsString(Campo("ORIGEM").AsString());
    Q_Cotacao.ParamByName(u"VALOR"_s).SetValue(Campo("VALOR_CAMBIO").Value());
    Q_Cotacao.ParamByName(u"HOJE"_s).SetValue(Campo("DATA_EMISSAO").Value());
    Q_Cotacao.ParamByName(u"CODIGO_INDICE"_s).SetValue(Campo("CODIGO_INDICE").Value());
    Q_Cotacao.Open();
    const double taxa = ValorIndiceHoje(Campo("CODIGO_INDICE").Value());
    const double valor = Campo("VALOR").AsFloat();
    if (Campo("CODIGO_INDICE").AsFloat() != 1) {
        Campo("VALOR_TOTAL").SetAsFloat(valor);
        Campo("VALOR_TITULO").SetAsFloat(valor * taxa);
    } else {
        Campo("VALOR_TOTAL").SetAsFloat(valor * taxa);
        Campo("VALOR_TITULO").SetAsFloat(valor);
    }
    Campo("VALOR_ATUALIZADO").SetAsFloat(valor * taxa);
    Campo("VALOR_ABERTO").SetAsFloat(valor);
    Campo("VALOR_CAMBIO").SetValue(Q_Cotacao.FieldByName(u"VALOR_CAMBIO"_s).Value());
    Campo("COTACAO_HOJE").SetValue(Q_Cotacao.FieldByName(u"COTACAO_HOJE"_s).Value());
}

void TF_Titulo_Pagar_Detalhe::VerificaFechamentoCambio()
{
    bool visivel = false;
    try {
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(u"SELECT /*PRG #4044*/ moeda_nacional FROM KORDA.config_korda"_s);
        q.Open();
        if (!q.IsEmpty())
            visivel = Campo("CODIGO_INDICE").AsString() != q.Fields(0).AsString();
    } catch (const std::exception&) {
        visivel = false;
    }
    pnlFechamentoCambio->setVisible(visivel);
    if (visivel)
        return;
    // A title shown read-only (its company forbids changing it) is not put
    // into edit: the closing fields are left as stored.
    if (!Editando()) {
        if (!AtivaOuDesativa)
            return;
        m_lista.Q_TituloPagar.Edit();
    }
    Campo("DATA_FECHAMENTO_CAMBIO").Clear();
    Campo("VALOR_FECHAMENTO_CAMBIO").SetAsFloat(0);
}

namespace {

const QString kDescontoAposVencimento =
    u"ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"_s;

using titulo_pagar::Foca;

} // namespace

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(QObject*)
{
    if (DBDateEdit3->isVisible() && DBDateEdit3->isEnabled() && Campo("DATA_VENCIMENTO").IsNull() &&
        !Campo("DATA_VENCIMENTO_ORIGINAL").IsNull())
        Campo("DATA_VENCIMENTO").SetValue(Campo("DATA_VENCIMENTO_ORIGINAL").Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(QObject*)
{
    if (Campo("DATA_VENCIMENTO").IsNull()) {
        ui::MessageDlg(u"Atenção! Informe a data de vencimento! "_s, ui::mtInformation, ui::mbOK);
        Foca(DBDateEdit3);
        rtl::Abort();
    }
    if (!Campo("DATA_DESCONTO").IsNull() &&
        std::floor(Campo("DATA_DESCONTO").AsDateTime()) > std::floor(Campo("DATA_VENCIMENTO").AsDateTime())) {
        ui::MessageDlg(kDescontoAposVencimento, ui::mtInformation, ui::mbOK);
        Campo("DATA_DESCONTO").Clear();
        Foca(DBDateEdit4);
    }
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit4Exit(QObject*)
{
    if (!Campo("DATA_DESCONTO").IsNull() && !Campo("DATA_VENCIMENTO").IsNull() &&
        std::floor(Campo("DATA_VENCIMENTO").AsDateTime()) < std::floor(Campo("DATA_DESCONTO").AsDateTime())) {
        ui::MessageDlg(kDescontoAposVencimento, ui::mtInformation, ui::mbOK);
        Campo("DATA_DESCONTO").Clear();
        Foca(DBDateEdit4);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit(QObject*)
{
    if (Editando() && Campo("VALOR_JUROS").AsFloat() != 0 && Campo("MORA_DIARIA").AsFloat() != 0) {
        Campo("MORA_DIARIA").SetAsFloat(0);
        Campo("JUROS_MORA").SetAsFloat(0);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit(QObject*)
{
    if (Editando() && Campo("DESCONTO_DIARIO").AsFloat() > 0 && Campo("DESCONTO").AsFloat() > 0) {
        Campo("DESCONTO").SetAsFloat(0);
        Campo("DATA_DESCONTO").Clear();
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit9Exit(QObject*)
{
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit(QObject*)
{
    if (!Editando())
        return;
    if (Campo("DESCONTO").AsFloat() != 0) {
        DBDateEdit4->setEnabled(true);
        DBComboBox1->setEnabled(true);
        ui::setControlColor(DBComboBox1, ui::clWindow);
        Foca(DBComboBox1);
        if (Campo("DESCONTO_DIARIO").AsFloat() != 0)
            Campo("DESCONTO_DIARIO").SetAsFloat(0);
    } else {
        Campo("DATA_DESCONTO").Clear();
        DBDateEdit4->setEnabled(false);
        DBComboBox1->setEnabled(false);
        ui::setControlColor(DBComboBox1, ui::clMenu);
        Foca(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(QObject*)
{
    if (!Editando())
        return;
    if (Campo("DESCONTO").AsFloat() != 0) {
        DBDateEdit4->setEnabled(true);
        Foca(DBDateEdit4);
        if (Campo("DESCONTO_DIARIO").AsFloat() != 0)
            Campo("DESCONTO_DIARIO").SetAsFloat(0);
    } else {
        Campo("DATA_DESCONTO").Clear();
        DBDateEdit4->setEnabled(false);
        Foca(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(QObject*)
{
    if (Editando() && Campo("TAXA_BOLETO").AsFloat() != 0)
        Calcula_Valor_Liquido();
}

QString TF_Titulo_Pagar_Detalhe::BuscaCifraIndice(const rtl::Variant& Indice)
{
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"SELECT CIFRA FROM KORDA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"_s);
    q.ParamByName(u"CODIGO_MOEDA"_s).SetValue(Indice);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

void TF_Titulo_Pagar_Detalhe::AjustaCotacaoDia(bool Preenche)
{
    const QString indice = Campo("CODIGO_INDICE").AsString();
    const bool visivel = !indice.isEmpty() && indice != BuscaConfiguracao(u"MOEDA_NACIONAL"_s).toString() &&
                         indice != BuscaConfiguracao(u"MOEDA_ESTRANGEIRA1"_s).toString();
    if (visivel && Preenche) {
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(
            u"SELECT /*PRG #4044*/ trunc(sysdate) || ' - ' || "
            u"TO_CHAR(korda_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') Cotacao_Dia "
            u"From dual"_s);
        q.ParamByName(u"codigo_indice"_s).SetValue(Campo("CODIGO_INDICE").Value());
        q.Open();
        const QString texto = q.Fields(0).AsString();
        lblCotacaoDia->setText(texto);
        if (Editando())
            Campo("COTACAO_DIA").SetAsString(texto);
    }
    Label45->setVisible(visivel);
    lblCotacaoDia->setVisible(visivel);
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(QObject*)
{
    if (Editando()) {
        if (!DBEdit4->text().trimmed().isEmpty()) {
            const rtl::Variant d = BuscaValorCampo(u"KORDA_FIN.indice"_s, u"Descricao"_s, u"Codigo_indice"_s,
                                                   QString(), Campo("CODIGO_INDICE").Value());
            Campo("DESCRICAO_INDICE").SetAsString(d.isNull() ? QString() : d.toString());
        } else {
            ui::MessageDlg(u"Moeda Inválida"_s, ui::mtWarning, ui::mbOK);
            Foca(DBEdit4);
        }
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            Campo(c).DisplayFormat = Campo("VALOR").DisplayFormat;
    }
    AjustaCotacaoDia(true);
    VerificaFechamentoCambio();
    AjustaPaineisMoeda(Campo("CODIGO_INDICE").AsString() !=
                       BuscaConfiguracao(u"MOEDA_NACIONAL"_s).toString());
    if (pnlMoedaEstrangeira->isVisibleTo(this))
        lbMoedaEstrangeira->setText(BuscaCifraIndice(Campo("CODIGO_INDICE").Value()));
}

void TF_Titulo_Pagar_Detalhe::AjustaCaptionsMoeda()
{
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(
        u"SELECT (SELECT I.CIFRA FROM KORDA_FIN.INDICE I WHERE I.CODIGO_INDICE = c.moeda_nacional) "
        u"cifra_nacional,\n"
        u"       (SELECT I.CIFRA FROM KORDA_FIN.INDICE I WHERE I.CODIGO_INDICE = c.moeda_estrangeira1)\n"
        u"           cifra_estrangeira1,\n"
        u"       c.conta_moeda_internacional,\n"
        u"       (SELECT MIN(I.CIFRA) FROM KORDA_FIN.INDICE I WHERE I.CODIGO_INDICE = (\n"
        u"          SELECT MIN(P.MOEDA_PAGAMENTO) FROM KORDA_FIN.PAGAMENTO_TITULO P\n"
        u"           WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        u"             AND TO_CHAR(P.MOEDA_PAGAMENTO) <> TO_CHAR(c.moeda_nacional))) cifra_internacional1,\n"
        u"       (SELECT MIN(I.CIFRA) FROM KORDA_FIN.INDICE I WHERE I.CODIGO_INDICE = (\n"
        u"          SELECT MAX(P.MOEDA_PAGAMENTO) FROM KORDA_FIN.PAGAMENTO_TITULO P\n"
        u"           WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        u"             AND TO_CHAR(P.MOEDA_PAGAMENTO) <> TO_CHAR(c.moeda_nacional))\n"
        u"          AND I.CODIGO_INDICE <> (\n"
        u"          SELECT MIN(P.MOEDA_PAGAMENTO) FROM KORDA_FIN.PAGAMENTO_TITULO P\n"
        u"           WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        u"             AND TO_CHAR(P.MOEDA_PAGAMENTO) <> TO_CHAR(c.moeda_nacional))) cifra_internacional2\n"
        u"  FROM KORDA.CONFIG_KORDA c"_s);
    q.ParamByName(u"CHAVE"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    q.Open();
    const auto cifra = [](const QString& s) -> QString { return u" ("_s + s + u") "_s; };
    const QString nacional = q.IsEmpty() ? QString() : q.FieldByName(u"cifra_nacional"_s).AsString();
    lbMoedaNacional->setText(u"Moeda Nacional"_s + cifra(nacional));
    lbMoedaEstrangeira->setText(Campo("CIFRA").AsString());
    const bool estrangeira =
        Campo("CODIGO_INDICE").AsString() != BuscaConfiguracao(u"MOEDA_NACIONAL"_s).toString();
    AjustaPaineisMoeda(estrangeira);
    if (estrangeira)
        lbMoedaEstrangeira->setText(BuscaCifraIndice(Campo("CODIGO_INDICE").Value()));
    const QString e1 = q.IsEmpty() ? QString() : q.FieldByName(u"cifra_estrangeira1"_s).AsString();
    const QString i1 = q.IsEmpty() ? QString() : q.FieldByName(u"cifra_internacional1"_s).AsString();
    const QString i2 = q.IsEmpty() ? QString() : q.FieldByName(u"cifra_internacional2"_s).AsString();
    const double conta = q.IsEmpty() ? 0 : q.FieldByName(u"conta_moeda_internacional"_s).AsFloat();
    LbNacional->setText(u"Liquidado"_s + cifra(nacional));
    if (q.IsEmpty() || (e1.isEmpty() && conta == 0 && i1.isEmpty() && i2.isEmpty())) {
        LbEstrangeira1->setVisible(false);
        LbEstrangeira2->setVisible(false);
    } else if (conta != 1 && i1.isEmpty() && i2.isEmpty()) {
        LbEstrangeira1->setVisible(true);
        LbEstrangeira1->setText(u"Liquidado"_s + cifra(e1));
        LbEstrangeira2->setVisible(false);
    } else {
        lbMoedaEstrangeira->setText(lbMoedaEstrangeira->text() + cifra(i1));
        LbEstrangeira1->setVisible(!i1.isEmpty());
        LbEstrangeira1->setText(u"Liquidado"_s + cifra(i1));
        LbEstrangeira2->setVisible(!i2.isEmpty());
        LbEstrangeira2->setText(u"Liquidado"_s + cifra(i2));
    }
    // A hidden line takes its value with it.
    DBText27->setVisible(!LbEstrangeira1->isHidden());
    DBText28->setVisible(!LbEstrangeira2->isHidden());
}
