// The item's cost distribution from an apportionment table.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_TabelaRateio.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace item_entrada;

TItem_TabelaRateio::TItem_TabelaRateio(TF_Nota_Entrada_Detalhe_Item_Novo& form)
    : QObject(&form)
    , Form(form)
{
    setObjectName(u"TabelaRateio"_s);
    QWidget* aba = Form.PageControl1->page(u"TS_DistribuicaoFinanceira"_s);
    auto* barra = ui::create<QWidget>(aba, u"pnlTabelaRateio"_s);
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(u"Tabela Rateio"_s, barra);
    rotulo->setObjectName(u"lblEdit2"_s);
    Edit2 = ui::create<QLineEdit>(barra, u"Edit2"_s);
    Edit2->setMaximumWidth(90);
    SpeedButton1 = ui::create<QToolButton>(barra, u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    Label29 = ui::create<QLabel>(barra, u"Label29"_s);
    SpeedButton2 = ui::create<QToolButton>(barra, u"SpeedButton2"_s);
    SpeedButton2->setText(u"Aplicar"_s);
    SpeedButton2->setToolTip(u"Incluir a Distribuição Financeira com base na Tabela"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{rotulo, Edit2, SpeedButton1})
        linha->addWidget(w);
    linha->addWidget(Label29, 1);
    linha->addWidget(SpeedButton2);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    grade->addWidget(barra, grade->rowCount(), 0);

    ui::attachLookupButton(Edit2, SpeedButton1);
    ui::events(Edit2).OnExit = [this](QObject*) { Edit2Exit(); };
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::guard([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::guard([this] { SpeedButton2Click(); }); });
}

void TItem_TabelaRateio::SpeedButton1Click()
{
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        pesquisa = proprio.get();
    }
    const rtl::Variant tabela =
        pesquisa->Open(u"SELECT ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\"\n"
                       u"  FROM KORDA_GER.TABELA_RATEIO\n"
                       u" ORDER BY DESCRICAO"_s,
                       1, 2, 1, pgWordSearch);
    if (tabela.isNull())
        return;
    Edit2->setText(QString::number(qint64(tabela.toFloat())));
    Edit2Exit();
}

void TItem_TabelaRateio::Edit2Exit()
{
    const QString texto = Edit2->text().trimmed();
    if (texto.isEmpty())
        return;
    bool numero = false;
    const qint64 id = texto.toLongLong(&numero);
    const rtl::Variant descricao =
        numero ? BuscaValorCampo(u"KORDA_GER.TABELA_RATEIO"_s, u"DESCRICAO"_s, u"ID_TABELA_RATEIO"_s,
                                 QString(), rtl::Variant(double(id)))
               : rtl::Variant();
    Label29->setText(descricao.isNull() ? QString() : descricao.toString());
}

void TItem_TabelaRateio::SpeedButton2Click()
{
    Form.GravaItemAntesDeSubRegistro();
    if (Edit2->text().trimmed().isEmpty())
        return;
    if (ui::MessageDlg(u"Deseja incluir a Distribuição Financeira com base na Tabela "_s + Label29->text() +
                           u"?"_s,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const int tabela = rtl::StrToInt(Edit2->text().trimmed());
    db::Query bloco(&DataModule_Library->Database1);
    bloco.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA(:p_id_tabela_rateio,\n"
        u"    :p_codigo_almoxarifado, :p_codigo_material, :p_sequencial_nota_entrada);\n"
        u"  COMMIT;\n"
        u"END;"_s);
    bloco.ParamByName(u"p_id_tabela_rateio"_s).SetAsInteger(tabela);
    bloco.ParamByName(u"p_codigo_almoxarifado"_s).SetValue(Item(Form, "CODIGO_ALMOXARIFADO").Value());
    bloco.ParamByName(u"p_codigo_material"_s).SetValue(Item(Form, "CODIGO_MATERIAL").Value());
    bloco.ParamByName(u"p_sequencial_nota_entrada"_s)
        .SetValue(Form.Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    bloco.ExecSQL();
    Form.ReabreDistribuicao();
}
