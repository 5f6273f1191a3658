/*
 * Edits one taxation line of an invoice through fields bound to the section's data source, and
 * decides from the state of the line which of them accept input. The constructor builds and binds
 * the controls, and showing the form fills in a missing tax type before HabilitaDesabilita opens
 * or locks the fields. From then on the state of MainTable (Browse, Edit or Insert) steers the
 * handlers: leaving a field derives others from it, and moving the focus out of the panel clicks
 * B_Grava.
 */
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Tributacao_Novo(
    TNota_Entrada_Impostos& secao)
    : TF_DetailGrid2(nullptr)
    , Secao(secao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Tributacao_Novo"_s);
    setWindowTitle(u"Nota Entrada Tributação Detalhe "_s);
    // Has to come before FirstTabField is set, since DBEdit1 is null until the controls exist.
    CriaControles();
    FirstTabField = DBEdit1;
}

TF_Nota_Entrada_Detalhe_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Tributacao_Novo()
{
    // The section's data source goes before these controls.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* dados = dynamic_cast<ui::DataAware*>(w))
            dados->setDataSource(nullptr);
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::CriaControles()
{
    auto* cliente = new QVBoxLayout(Panel_Client);
    PnlTributacao = ui::create<QWidget>(Panel_Client, u"PnlTributacao"_s);
    auto* grade = new QGridLayout(PnlTributacao);
    cliente->addWidget(PnlTributacao);
    // The next free row of the grid. Each call of edit takes one row and moves it on, so after the
    // five edits the two radio groups share row 5.
    int linha = 0;
    const auto edit = [&](const QString& nome, const QString& rotulo, const QString& campo) {
        auto* l = ui::create<QLabel>(PnlTributacao, u"lbl"_s + nome);
        l->setText(rotulo);
        auto* e = ui::create<ui::DataEdit>(PnlTributacao, nome);
        e->setDataSource(&Secao.ds_grid_tributacao);
        e->setDataField(campo);
        grade->addWidget(l, linha, 0);
        grade->addWidget(e, linha, 1);
        ++linha;
        return e;
    };
    DBEdit1 = edit(u"DBEdit1"_s, u"Base Cálculo"_s, u"BASE_CALCULO"_s);
    DBEdit2 = edit(u"DBEdit2"_s, u"Alíquota %"_s, u"ALIQUOTA"_s);
    DBEdit3 = edit(u"DBEdit3"_s, u"Valor Imposto"_s, u"IMPOSTO_CREDITADO"_s);
    DBEdit4 = edit(u"DBEdit4"_s, u"Alíquota Correspondente %"_s, u"ALIQUOTA_ICMS_CORRESP"_s);
    DBEdit5 = edit(u"DBEdit5"_s, u"Observações"_s, u"OBSERVACOES"_s);

    cx = ui::create<ui::DataRadioGroup>(PnlTributacao, u"cx"_s);
    cx->setTitle(u"Tipo"_s);
    cx->setItems({u"Tributado"_s, u"Isentas"_s, u"Outras"_s, u"Diferença"_s, u"Substituição Tributária"_s});
    cx->setValues({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    cx->setDataSource(&Secao.ds_grid_tributacao);
    cx->setDataField(u"CODIGO_TIPO_TRIBUTACAO"_s);
    rtipoimposto = ui::create<ui::DataRadioGroup>(PnlTributacao, u"rtipoimposto"_s);
    rtipoimposto->setTitle(u"Tipo Imposto"_s);
    rtipoimposto->setItems({u"ICMS"_s, u"IPI"_s});
    rtipoimposto->setValues({u"1"_s, u"2"_s});
    rtipoimposto->setDataSource(&Secao.ds_grid_tributacao);
    rtipoimposto->setDataField(u"CODIGO_TIPO_IMPOSTO"_s);
    grade->addWidget(cx, linha, 0);
    grade->addWidget(rtipoimposto, linha, 1);

    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(cx).OnExit = [this](QObject* s) { cxExit(s); };
    ui::events(rtipoimposto).OnClick = [this](QObject* s) { rtipoimpostoClick(s); };
    // Leaving the panel for another control of the form stores the line.
    ui::connectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        // Both widgets must exist, because Qt reports a null one when the focus comes from or goes
        // to another application, and that must not store the line. A move between two fields of
        // the panel fails the second isAncestorOf test, and in Browse there is nothing to store.
        if (antes && agora && PnlTributacao->isAncestorOf(antes) && !PnlTributacao->isAncestorOf(agora) &&
            isAncestorOf(agora) && MainTable && MainTable->State() != db::DataSetState::Browse)
            B_Grava->click();
    });
}

// False as well when no main table is attached, so a caller that got true can use MainTable
// without testing it again.
bool TF_Nota_Entrada_Detalhe_Tributacao_Novo::Inserindo() const
{
    return MainTable && MainTable->State() == db::DataSetState::Insert;
}

// Turns the chosen button into its stored value, not its position: "IPI" is button 1 and gives
// 2.0. No choice is index -1 and gives 0.0.
double TF_Nota_Entrada_Detalhe_Tributacao_Novo::TipoImpostoEscolhido() const
{
    return rtipoimposto->ItemIndex() < 0 ? 0.0
                                         : rtipoimposto->itemValue(rtipoimposto->ItemIndex()).toDouble();
}

double TF_Nota_Entrada_Detalhe_Tributacao_Novo::TipoTributacaoEscolhido() const
{
    return cx->ItemIndex() < 0 ? 0.0 : cx->itemValue(cx->ItemIndex()).toDouble();
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::FormShow(QObject* Sender)
{
    // MainTable is used below without a test, so it must be assigned before the form is shown.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    db::Query& q = *MainTable;
    const int tipo = q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).AsInteger();
    // A line with any other tax type, such as 0 on a new one, starts as ICMS (1) and "Tributado"
    // (1). A line in Browse is put into Edit first so that its fields can be written; one being
    // inserted is already writable.
    if (tipo != 1 && tipo != 2) {
        if (q.State() == db::DataSetState::Browse)
            q.Edit();
        q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).SetAsInteger(1);
        q.FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s).SetAsInteger(1);
    }
    // Comes last because Editavel looks at the dataset state, which the lines above may have
    // changed from Browse to Edit.
    HabilitaDesabilita();
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::rtipoimpostoClick(QObject*)
{
    HabilitaDesabilita();
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::B_NovoClick(QObject* Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    // The group may still be disabled from a locked line shown before; the new line needs its tax
    // type chosen.
    rtipoimposto->setEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::DBEdit2Exit(QObject*)
{
    db::Query& q = *MainTable;
    if (q.State() == db::DataSetState::Browse)
        return;
    // A base of 1000 at a rate of 18 gives 180.
    q.FieldByName(u"IMPOSTO_CREDITADO"_s)
        .SetAsFloat(q.FieldByName(u"ALIQUOTA"_s).AsFloat() * q.FieldByName(u"BASE_CALCULO"_s).AsFloat() /
                    100);
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::cxExit(QObject*)
{
    // The text looked up for the chosen combination overwrites the observations, so this happens
    // on new lines alone and an existing line keeps what was typed.
    if (!Inserindo())
        return;
    MainTable->FieldByName(u"OBSERVACOES"_s)
        .SetAsString(TNota_Entrada_Impostos::Observacao_Imposto(
            Secao.Banco(), Secao.NaturezaDigitada(), TipoImpostoEscolhido(), TipoTributacaoEscolhido(),
            Secao.Nota("CODIGO_EMPRESA").AsFloat()));
}

// A freight invoice locks its lines whatever their state. Otherwise a line being inserted is open,
// one in Edit is open when its ORIGEM is exactly "M", and one in Browse is closed.
bool TF_Nota_Entrada_Detalhe_Tributacao_Novo::Editavel() const
{
    if (Secao.Nota("EH_FRETE").AsInteger() != 0 || !MainTable)
        return false;
    const db::DataSetState estado = MainTable->State();
    return estado == db::DataSetState::Insert ||
           (estado == db::DataSetState::Edit && MainTable->FieldByName(u"ORIGEM"_s).AsString() == u"M");
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::HabilitaDesabilita()
{
    const auto pinta = [](QWidget* w, bool habilita) {
        w->setEnabled(habilita);
        ui::setControlColor(w, habilita ? ui::clWindow : ui::clMenu);
    };
    if (Editavel()) {
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, rtipoimposto, cx, DBEdit4, DBEdit5})
            pinta(w, true);
        pinta(DBEdit2, false);
        // Positions count from 0, so 1 and 2 are the buttons that store the values 2 and 3.
        pinta(DBEdit3, false);
        // Of the kinds only "Isentas" and "Outras".
        for (int i = 0; i < cx->Items().size(); ++i)
            cx->button(i)->setEnabled(i == 1 || i == 2);
        // A new line moves to "Isentas" (2), since the 1 that FormShow may have set belongs to a
        // button disabled just above. This also runs on each click on the tax type, so while
        // inserting such a click puts the kind back to 2.
        if (Inserindo())
            MainTable->FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s).SetAsInteger(2);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, rtipoimposto, cx, DBEdit2, DBEdit3, DBEdit4})
        pinta(w, false);
}
