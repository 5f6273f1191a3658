// The Bradesco PAGFOR sheets' own controls: the DOC/TED kind, the two
// purpose groups (the row's and the title's), the account and document
// kinds and the balance-query times, with the rules that move the user from
// one group to the next.
#include "module/framework/U_Auxiliares.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

ui::DataRadioGroup* GrupoPagFor(QWidget* pai, const QString& nome, const QString& titulo, db::DataSource* ds,
                                const QString& campo, const QStringList& itens, const QStringList& valores)
{
    auto* r = ui::create<ui::DataRadioGroup>(pai, nome);
    r->setTitle(titulo);
    r->setItems(itens);
    r->setValues(valores);
    r->setDataSource(ds);
    r->setDataField(campo);
    // A group's buttons are named after it with their index: "...Group1"'s
    // third would take the name of the HSBC sheet's "...Group12".
    for (int i = 0; i < int(itens.size()); ++i)
        r->button(i)->setObjectName(nome + u"_"_s + QString::number(i));
    pai->layout()->addWidget(r);
    return r;
}

QStringList TiposDocumento()
{
    return {u"01- Nota Fiscal / Fatura"_s, u"02 - Fatura"_s, u"03 - Nota Fiscal"_s, u"04 - Duplicata"_s,
            u"05 - Outros"_s};
}

// The balance-query time of a sheet, with its label.
void HoraConsulta(QWidget* pai, const QString& nome, db::DataSource* ds)
{
    auto* painel = ui::create<QWidget>(pai, u"pnl"_s + nome);
    auto* g = new QGridLayout(painel);
    auto* rotulo = ui::create<QLabel>(painel, u"lbl"_s + nome);
    rotulo->setText(u"Hora Consulta Saldo"_s);
    g->addWidget(rotulo, 0, 0);
    auto* hora = ui::create<ui::DataEdit>(painel, nome);
    hora->setDataSource(ds);
    hora->setDataField(u"HORA_CONSULTA_SALDO"_s);
    g->addWidget(hora, 0, 1);
    pai->layout()->addWidget(painel);
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPagFor(const QString& Folha, QWidget* Pagina)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    if (Folha == u"TabSheet_doc") {
        AdrockRadioGroup2 =
            GrupoPagFor(Pagina, u"AdrockRadioGroup2"_s, u"Tipo DOC/TED"_s, ds, u"CAMPO_LIVRE"_s,
                        {u"C (Outra Titularidade)"_s, u"D (Mesma Titularidade)"_s}, {u"C"_s, u"D"_s});
        AdrockRadioGroup3 =
            GrupoPagFor(Pagina, u"AdrockRadioGroup3"_s, u"Finalidade"_s, ds, u"FINALIDADE_DOC"_s,
                        {u"Crédito em Conta Corrente"_s, u"Pagamento de Aluguel/Condomínios"_s,
                         u"Pagamento de Duplicatas/Títulos"_s, u"Pagamento de Dividendos"_s,
                         u"Pagamento de Mensalidades Escolares"_s, u"Pagamento de Salários"_s,
                         u"Pagamento de Fornec/Honor."_s, u"Operações de Câmbio/Fundos/Bolsa Valores"_s,
                         u"Repasse Arrec./Pagto Tributos"_s, u"Transferência Internac. em Reais"_s,
                         u"DOC/TED para Poupança"_s, u"DOC/TED para Depósito Judicial"_s},
                        Codigos(u"1 2 3 4 5 6 7 8 9 10 11 12"_s));
        // A same-owner transfer records its purpose on the title itself.
        AdrockRadioGroup4 =
            GrupoPagFor(Pagina, u"AdrockRadioGroup4"_s, u"Finalidade"_s,
                        &m_modalidades.Editor().Lista().DS_TituloPagar, u"FINALIDADE_DOC"_s,
                        {u"Crédito em Conta Corrente"_s, u"DOC para Depósito Judicial"_s}, {u"1"_s, u"12"_s});
        AdrockDBRadioGroup1 = GrupoPagFor(
            Pagina, u"AdrockDBRadioGroup1"_s, u"Tipo Conta"_s, ds, u"TIPO_CONTA"_s,
            {u"Conta Corrente Individual"_s, u"Conta Poupança Individual"_s,
             u"Cota Depósito judicial/Dep. consignação Individual"_s, u"Conta Corrente Conjunta"_s,
             u"Conta Poupança Conjunta"_s, u"Conta depósito judicial/Dep. consignação conjunta"_s},
            Codigos(u"01 02 03 11 12 13"_s));
        HoraConsulta(Pagina, u"AdrockDBDateTimeEdit4"_s, ds);
        ui::events(AdrockRadioGroup2).OnClick = [this](QObject*) { AdrockRadioGroup2Click(); };
        ui::events(AdrockRadioGroup2).OnExit = [this](QObject*) { AdrockRadioGroup2Exit(); };
        ui::events(AdrockRadioGroup3).OnExit = [this](QObject*) { AdrockRadioGroup3Exit(); };
    } else if (Folha == u"TabSheet_cc") {
        GrupoPagFor(Pagina, u"AdrockDBRadioGroup3"_s, u"Tipo Conta"_s, ds, u"TIPO_CONTA"_s,
                    {u"1 - Conta Corrente"_s, u"2 - Poupança"_s}, {u"1"_s, u"2"_s});
        auto* rotulo = ui::create<QLabel>(Pagina, u"lblTipoDocumentoPagFor"_s);
        rotulo->setText(u"Tipo de Documento"_s);
        Pagina->layout()->addWidget(rotulo);
        GrupoPagFor(Pagina, u"AdrockRadioGroup5"_s, QString(), ds, u"TIPO_DOCUMENTO"_s, TiposDocumento(),
                    Codigos(u"01 02 03 04 05"_s));
        auto* painel = ui::create<QWidget>(Pagina, u"pnlInstrucaoPagFor"_s);
        auto* g = new QGridLayout(painel);
        auto* instrucao = ui::create<QLabel>(painel, u"lblInstrucaoPagFor"_s);
        instrucao->setText(u"Instrução"_s);
        g->addWidget(instrucao, 0, 0);
        auto* edit = ui::create<ui::DataEdit>(painel, u"dbInstrucaoPagFor"_s);
        edit->setDataSource(ds);
        edit->setDataField(u"INSTRUCAO"_s);
        g->addWidget(edit, 0, 1);
        Pagina->layout()->addWidget(painel);
        HoraConsulta(Pagina, u"AdrockDBDateTimeEdit1"_s, ds);
    } else if (Folha == u"TabDDA") {
        cxDBRadioGroup10 = GrupoPagFor(Pagina, u"cxDBRadioGroup10"_s, u"Tipo Conta"_s, ds, u"TIPO_CONTA"_s,
                                       {u"1 - Conta Corrente"_s, u"2 - Poupança"_s}, {u"1"_s, u"2"_s});
        cxDBRadioGroup18 = GrupoPagFor(Pagina, u"cxDBRadioGroup18"_s, u"Tipo de Documento"_s, ds,
                                       u"TIPO_DOCUMENTO"_s, TiposDocumento(), Codigos(u"01 02 03 04 05"_s));
        ui::events(cxDBRadioGroup10).OnExit = [this](QObject*) { cxDBRadioGroup10Exit(); };
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit()
{
    if (!Editando(Linha()) || !ui::isShown(cxDBRadioGroup18) || !Campo("TIPO_DOCUMENTO").AsString().isEmpty())
        return;
    Campo("TIPO_DOCUMENTO").SetAsString(u"01"_s);
    if (cxDBRadioGroup18->isEnabled())
        cxDBRadioGroup18->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Click()
{
    if (!AdrockRadioGroup2)
        return;
    const bool mesmaTitularidade = AdrockRadioGroup2->ItemIndex() == 1;
    ui::setShown(AdrockRadioGroup3, !mesmaTitularidade);
    ui::setShown(AdrockRadioGroup4, mesmaTitularidade);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Exit()
{
    if (!Editando(Linha()) || !Campo("FINALIDADE_DOC").AsString().isEmpty())
        return;
    Campo("FINALIDADE_DOC").SetAsString(u"1"_s);
    QWidget* proximo = ui::isShown(AdrockRadioGroup3) ? static_cast<QWidget*>(AdrockRadioGroup3)
                                                      : static_cast<QWidget*>(AdrockRadioGroup4);
    if (proximo->isEnabled())
        proximo->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup3Exit()
{
    const QString conta = Campo("TIPO_CONTA").AsString();
    // The credit sheet's account kinds are not the transfer's.
    if (!Editando(Linha()) || !(conta.isEmpty() || conta == u"1" || conta == u"2"))
        return;
    Campo("TIPO_CONTA").SetAsString(u"01"_s);
    if (AdrockDBRadioGroup1->isEnabled())
        AdrockDBRadioGroup1->setFocus();
}
