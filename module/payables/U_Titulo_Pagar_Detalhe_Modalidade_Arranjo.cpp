// Controls that only some banks' arrangements show: the Citibank branch with
// its list and lookup, and the HSBC account sheet's account-kind rule.
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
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
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const std::pair<const char16_t*, const char16_t*> FiliaisCitiBank[] = {
    {u"001", u"SÃO PAULO"},      {u"003", u"RIO DE JANEIRO"}, {u"004", u"CAMPINAS"},
    {u"006", u"RECIFE"},         {u"007", u"SALVADOR"},       {u"008", u"BRASILIA"},
    {u"009", u"BELO HORIZONTE"}, {u"010", u"CURITUBA"},       {u"011", u"PORTO ALEGRE"},
    {u"016", u"RIBEIRÃO PRETO"}, {u"021", u"CAMPO GRANDE"},
};

} // namespace

QString TF_Titulo_Pagar_Detalhe_Modalidade::SQLFilialCitiBank()
{
    QStringList linhas;
    for (const auto& [codigo, filial] : FiliaisCitiBank)
        linhas << u"select '"_s + QString::fromUtf16(codigo) + u"' \"Código\", '"_s +
                      QString::fromUtf16(filial) + u"' \"Filial\" from dual"_s;
    return u"/*PRG #6018 */ "_s + linhas.join(u"\n union\n"_s);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaControlesArranjo(const TBancoModalidade& Banco,
                                                              const QString& Folha, QWidget* Pagina)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    if (Folha == u"TabCreditoCCCtb") {
        auto* painel = ui::create<QWidget>(Pagina, u"pnlFilialCCCtb"_s);
        auto* g = new QGridLayout(painel);
        auto* rotulo = ui::create<QLabel>(painel, u"lblFilialCCCtb"_s);
        rotulo->setText(u"Filial"_s);
        g->addWidget(rotulo, 0, 0);
        auto* edit = ui::create<ui::DataEdit>(painel, u"dbeFilialCitiBank"_s);
        edit->setDataSource(ds);
        edit->setDataField(u"CODIGO_FILIAL"_s);
        g->addWidget(edit, 0, 1);
        auto* botao = ui::create<QToolButton>(painel, u"psqFilialCitiBank"_s);
        botao->setText(u"..."_s);
        botao->setFocusPolicy(Qt::NoFocus);
        g->addWidget(botao, 0, 2);
        g->addWidget(ui::create<QLabel>(painel, u"lblFilialCitiBank"_s), 0, 3);
        Pagina->layout()->addWidget(painel);
        ui::events(botao).OnClick = [this](QObject*) { psqFilialCitiBankClick(); };
        ui::events(edit).OnExit = [this](QObject*) { dbeFilialCitiBankExit(); };
        ui::events(edit).OnKeyDown = [botao](QObject*, int& Key, Qt::KeyboardModifiers) {
            if (Key == Qt::Key_F3)
                botao->click();
        };
    }
    if (Banco.seletor == u"DBComboBox1")
        CriaPagFor(Folha, Pagina);
    if (Banco.codigo == 399 && Folha == u"TabSheet1")
        if (auto* tipoConta = Controle<ui::DataRadioGroup>(u"AdrockDBRadioGroup6"_s))
            ui::events(tipoConta).OnExit = [this](QObject*) {
                if (Editando(Linha()) && Campo("FINALIDADE_DOC").AsString().isEmpty())
                    Campo("FINALIDADE_DOC").SetAsString(u"20"_s);
            };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick()
{
    if (auto* edit = Controle<QWidget>(u"dbeFilialCitiBank"_s))
        edit->setFocus();
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(SQLFilialCitiBank());
    p.ResultField = 1;
    p.WordSearch = false;
    const rtl::Variant v = p.Open();
    if (!v.isNull() && Editando(Linha()))
        Campo("CODIGO_FILIAL").SetAsString(v.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit()
{
    auto* rotulo = Controle<QLabel>(u"lblFilialCitiBank"_s);
    if (!rotulo || !MainTable || !Linha().Active() || Campo("CODIGO_FILIAL").AsString().isEmpty())
        return;
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"select * from (\n"_s + SQLFilialCitiBank() + u")\n where \"Código\" = :codigo_filial"_s);
    q.ParamByName(u"codigo_filial"_s).SetAsString(Campo("CODIGO_FILIAL").AsString());
    q.Open();
    rotulo->setText(q.IsEmpty() ? QString() : q.FieldByName(u"Filial"_s).AsString());
}
