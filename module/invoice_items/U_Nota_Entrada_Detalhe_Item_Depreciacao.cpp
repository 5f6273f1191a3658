// The asset's depreciation, on its own page of the asset tab: the rate and the
// useful life, taken from the asset category when the category has a rate of
// its own and typed otherwise.
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaDepreciacao()
{
    // BemCiap and its pcPatrimonio must exist before this runs, because the page is added to that
    // page control.
    TS_Depreciacao = item_entrada::Pagina(BemCiap->pcPatrimonio, "TS_Depreciacao", "Depreciação");
    pnlDepreciacao = new QWidget(TS_Depreciacao);
    pnlDepreciacao->setObjectName(u"pnlDepreciacao"_s);
    new QGridLayout(pnlDepreciacao);
    // The cast needs the page returned by Pagina to have a grid layout already; with another kind
    // of layout the call would be undefined.
    static_cast<QGridLayout*>(TS_Depreciacao->layout())->addWidget(pnlDepreciacao, 0, 0);
    DBEdit31 = Edit(pnlDepreciacao, "DBEdit31", "TAXA_DEPRECIACAO_BEM", "Taxa Depreciação");
    DBEdit27 = Edit(pnlDepreciacao, "DBEdit27", "VIDA_UTIL_BEM", "Vida Útil");
    ui::events(DBEdit31).OnExit = [this](QObject* s) { DBEdit31Exit(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::TravaDepreciacao(bool taxaDaCategoria)
{
    // Both edits are locked or opened together, since the useful life follows from the rate.
    // Enabled state and colour change here; the stored values do not.
    for (ui::DataEdit* e : {DBEdit27, DBEdit31}) {
        e->setEnabled(!taxaDaCategoria);
        ui::setControlColor(e, taxaDaCategoria ? ui::clMenu : ui::clWindow);
    }
}

// Opens the statement for the item's asset category; gives the category's rate.
double TF_Nota_Entrada_Detalhe_Item_Novo::AbreCategoriaBem(db::Query& categoria, const QString& sql)
{
    // The query belongs to the caller and stays open on return, so DBEdit22Exit can read further
    // columns of the same row. The statement must select TAXA_DEPRECIACAO and use :ID_CATEGORIA.
    categoria.SetDatabase(&DataModule_Library->Database1);
    categoria.SQL.SetText(sql);
    categoria.ParamByName(u"ID_CATEGORIA"_s).SetValue(Item("ID_CATEGORIA_BEM").Value());
    categoria.Open();
    return categoria.FieldByName(u"TAXA_DEPRECIACAO"_s).AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraDepreciacao()
{
    // Only the asset's own data depreciates: without the general panel (a
    // return from repair) the page stays as the operation left it.
    if (!ui::isShown(pnlGeralBem))
        return;
    // The decision rests on the mark stored in the item, not on the category as it is now.
    if (Item("CALCULAR_DEPRECIACAO").AsInteger() != 1) {
        BemCiap->pcPatrimonio->setTabVisible(u"TS_Depreciacao"_s, false);
        ui::setShown(pnlDepreciacao, false);
        return;
    }
    BemCiap->pcPatrimonio->setTabVisible(u"TS_Depreciacao"_s, true);
    ui::setShown(pnlDepreciacao, true);
    db::Query c;
    // Showing an item refreshes the lock alone: a nonzero category rate closes the edits, but the
    // rate and life saved in the item are not replaced.
    TravaDepreciacao(AbreCategoriaBem(c, u"SELECT TAXA_DEPRECIACAO, VIDA_UTIL FROM KORDA_FIS.CATEGORIA\n"
                                         u" WHERE ID_CATEGORIA = :ID_CATEGORIA"_s) != 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit22Exit(QObject*)
{
    if (!ItemEditando())
        return;
    db::Query c;
    const double taxa = AbreCategoriaBem(
        c, u"SELECT CALCULAR_DEPRECIACAO, TAXA_DEPRECIACAO, VIDA_UTIL, DESCRICAO FROM KORDA_FIS.CATEGORIA\n"
           u" WHERE ID_CATEGORIA = :ID_CATEGORIA"_s);
    // The description and the mark are copied before the early return, so the item also takes them
    // from a category that does not depreciate.
    Item("DESCRICAO_CATEGORIA_BEM").SetValue(c.FieldByName(u"DESCRICAO"_s).Value());
    Item("CALCULAR_DEPRECIACAO").SetValue(c.FieldByName(u"CALCULAR_DEPRECIACAO"_s).Value());
    const bool calcula = c.FieldByName(u"CALCULAR_DEPRECIACAO"_s).AsInteger() == 1;
    BemCiap->pcPatrimonio->setTabVisible(u"TS_Depreciacao"_s, calcula);
    if (!calcula)
        return;
    // The test also keeps the division from a zero rate. A category rate of 20 gives a life of 100
    // / 20 = 5; with a rate of 0 the item's own figures stay and the edits open for typing.
    if (taxa != 0) {
        Item("TAXA_DEPRECIACAO_BEM").SetAsFloat(taxa);
        Item("VIDA_UTIL_BEM").SetAsFloat(100 / taxa);
    }
    TravaDepreciacao(taxa != 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit31Exit(QObject*)
{
    if (!ItemEditando())
        return;
    const double taxa = ItemValor("TAXA_DEPRECIACAO_BEM");
    // A typed rate of 25 gives a life of 4, and clearing the rate sets the life to 0 instead of
    // dividing by it.
    Item("VIDA_UTIL_BEM").SetAsFloat(taxa != 0 ? 100 / taxa : 0);
}
