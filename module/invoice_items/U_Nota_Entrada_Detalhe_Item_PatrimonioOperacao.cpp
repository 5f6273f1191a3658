// The asset tab by the category's asset operation. An acquisition ('A') or a
// transfer ('T') makes new assets of the item: their first code, their own
// data, depreciation, serial numbers and CIAP are typed here, and where they
// go is the location grid of the tab "Objeto Custo". A return from repair
// ('R') brings back an asset of the register: it is chosen by its code, its
// data comes from the register and only the place it goes back to is typed.
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QAbstractButton>
#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace {

QAbstractButton* botao(QWidget* edit, const char* nome)
{
    return edit->parentWidget()->findChild<QAbstractButton*>(QString::fromUtf8(nome));
}

// An edit with its label and, when it has one, its lookup button.
void mostraComRotulo(QWidget* edit, bool mostra, const char* nomeBotao = nullptr)
{
    ui::setShown(edit, mostra);
    if (QWidget* rotulo = edit->parentWidget()->findChild<QWidget*>(u"lbl"_s + edit->objectName()))
        ui::setShown(rotulo, mostra);
    if (nomeBotao)
        ui::setShown(botao(edit, nomeBotao), mostra);
}

void habilitaComBotao(QWidget* edit, const char* nomeBotao, bool habilita)
{
    edit->setEnabled(habilita);
    botao(edit, nomeBotao)->setEnabled(habilita);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaLocalizacaoBem()
{
    // The fourth page of the asset tab, after the serial numbers, the CIAP
    // and the depreciation.
    TS_LocalizacaoBem = item_entrada::Pagina(BemCiap->pcPatrimonio, "TS_LocalizacaoBem", "Localização");
    pnlLocalizacaoBem->setParent(TS_LocalizacaoBem);
    static_cast<QGridLayout*>(TS_LocalizacaoBem->layout())->addWidget(pnlLocalizacaoBem, 0, 0);
    ui::setShown(pnlLocalizacaoBem, true);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraPatrimonioOperacao()
{
    const QString& op = vOperacaoControlePatrimonial;
    if (controle_patrimonial != 1 || (op != u"A" && op != u"T" && op != u"R"))
        return;
    const bool novos = op != u"R";
    ui::PageControl* paginas = BemCiap->pcPatrimonio;

    mostraComRotulo(DBEdit34, novos);
    DBEdit34->setEnabled(novos && Item("CODIGO_BEM_INICIAL").IsNull());
    mostraComRotulo(DBEdit29, !novos, "SpeedButton8");
    habilitaComBotao(DBEdit29, "SpeedButton8", !novos && Item("CODIGO_BEM").IsNull());
    ui::setReadOnly(DBEdit21, !novos);
    ui::setControlColor(DBEdit21, novos ? ui::clWindow : ui::clMenu);

    ui::setShown(pnlGeralBem, novos);
    paginas->setTabVisible(u"TS_Depreciacao"_s, novos);
    ui::setShown(pnlDepreciacao, novos);
    // What an acquisition's assets have already depreciated is nothing yet.
    mostraComRotulo(DBEdit32, op != u"A");

    PageControl1->setTabVisible(u"TS_Agregado"_s, op == u"A" && ItemValor("QUANTIDADE_CONVERSAO") == 1);
    PageControl1->setTabVisible(u"TS_ObjetoCusto"_s, novos);

    // New assets take their places from the location grid; a returned one
    // has its own.
    ui::setShown(pnlLocalizacaoBem, !novos);
    paginas->setTabVisible(u"TS_LocalizacaoBem"_s, !novos);
    habilitaComBotao(DBEdit23, "SpeedButton7", !novos);

    paginas->setTabVisible(u"tsSeriePlaca"_s, novos);
    paginas->setTabVisible(u"tsCiap"_s, novos);
    ui::setShown(pnlCiap, novos);
    paginas->setCurrentIndex(novos ? 0 : 3);
}
