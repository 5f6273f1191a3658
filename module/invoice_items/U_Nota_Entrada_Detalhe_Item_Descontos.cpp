// What shapes the item's bases besides its taxes: the item discounts that
// replace the header discount, and the PIS/COFINS bases of a supplier whose
// court injunction takes the invoice ICMS and the poverty fund out of them.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_CalculoImpostosItem.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QCheckBox>

// Adds the discounts saved in the invoice's other items to the one given for this item, then lets
// the header discount be typed only if the sum is zero. With 30 and 20 on other items and 10 here,
// the total is 60 and the header edit is locked.
bool TF_Nota_Entrada_Detalhe_Item_Novo::configurarCampoDesconto(double sequencial_item_entrada,
                                                                double desconto_item,
                                                                const QString& gravar_valor)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    // The item's own saved row is left out because desconto_item already stands for it; otherwise
    // it would count twice. A sequence of 0 leaves no row out.
    q.SQL.SetText(QStringLiteral("SELECT SUM(NVL(VALOR_DESCONTO_ITEM, 0)) FROM KORDA_MAT.ITEM_ENTRADA\n"
                                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                                 "   AND (:SEQUENCIAL_ITEM_ENTRADA = 0 OR SEQUENCIAL_ITEM_ENTRADA <> "
                                 ":SEQUENCIAL_ITEM_ENTRADA)"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        .SetAsFloat(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
    q.ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).SetAsFloat(sequencial_item_entrada);
    q.Open();
    const double total = (q.IsEmpty() ? 0 : q.Fields(0).AsFloat()) + desconto_item;
    // The totals part of the editor may not have been created yet, so both pointers are tested;
    // the total is still worked out for the header below.
    if (Editor.Totais && Editor.Totais->DBEdit8) {
        Editor.Totais->DBEdit8->setEnabled(total == 0);
        ui::setControlColor(Editor.Totais->DBEdit8, total == 0 ? ui::clWindow : ui::clMenu);
    }
    if (gravar_valor == u"S") {
        // Edit is called only from the browse state, so a header already being inserted or edited
        // keeps its state. The new total is set but not posted here.
        db::Dataset& cabecalho = *Editor.MainTable;
        if (cabecalho.State() == db::DataSetState::Browse)
            cabecalho.Edit();
        Cabecalho("DESCONTOS").SetAsFloat(total);
    }
    return true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaExclusaoBasePisCofins(double Mercadoria, double Despesas,
                                                                    double Desconto, double Frete)
{
    // For any other supplier the PIS and COFINS bases in the item are left as they were.
    if (LiminarExcluiIcmsBasePis(Cabecalho("CODIGO_FORNECEDOR").AsFloat()) != 1)
        return;
    int icmsPis = 0, icmsCofins = 0, fecpPis = 0, fecpCofins = 0;
    // An item with its own exception uses its four marks alone; they are not merged with the
    // company's, which are not even read. Without a company row the marks stay 0.
    if (ItemValor("POSSUI_EXCECAO_BASE_PIS_COFINS") == 1) {
        icmsPis = int(ItemValor("DEDUZ_ICMS_BASE_PIS"));
        icmsCofins = int(ItemValor("DEDUZ_ICMS_BASE_COFINS"));
        fecpPis = int(ItemValor("DEDUZ_FECP_BASE_PIS"));
        fecpCofins = int(ItemValor("DEDUZ_FECP_BASE_COFINS"));
    } else {
        db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
        q.SQL.SetText(QStringLiteral("SELECT NVL(DEDUZ_ICMS_PIS, 0), NVL(DEDUZ_ICMS_COFINS, 0), "
                                     "NVL(DEDUZ_FECP_BASE_PIS, 0), NVL(DEDUZ_FECP_BASE_COFINS, 0)\n"
                                     "  FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(Cabecalho("CODIGO_EMPRESA").AsFloat());
        q.Open();
        if (!q.IsEmpty()) {
            icmsPis = int(q.Fields(0).AsInteger());
            icmsCofins = int(q.Fields(1).AsInteger());
            fecpPis = int(q.Fields(2).AsInteger());
            fecpCofins = int(q.Fields(3).AsInteger());
        }
    }
    TBaseImpostosItem v;
    v.Mercadoria = Mercadoria;
    v.Despesas = Despesas;
    v.Desconto = Desconto;
    v.Frete = Frete;
    // The four marks go by position: ICMS for PIS, ICMS for COFINS, then the poverty fund for PIS
    // and for COFINS. Swapping two would still compile. A mark counts only when it is exactly 1,
    // and the poverty fund value is the one CalculaDifalPartilha writes.
    const TBasesPisCofins b = BasesPisCofinsLiminar(
        BasePisCofinsItem(v), ItemValor("VALOR_ICMS_DESTACADO_NFE"), ItemValor("DIFAL_VALOR_COMBATE_POBREZA"),
        {icmsPis == 1, icmsCofins == 1, fecpPis == 1, fecpCofins == 1});
    Item("BASE_CALCULO_PIS").SetAsFloat(b.Pis);
    Item("BASE_CALCULO_COFINS").SetAsFloat(b.Cofins);
}

// Only the user's click: loading an item with the mark must not drop its
// released values.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaNaoConsideraDesconto()
{
    // Qt emits clicked for the user's action but not for setChecked, whereas toggled would also
    // fire when an item is loaded.
    connect(cbNaoConsideraDesconto, &QCheckBox::clicked, this,
            [this] { ui::guard([this] { cbNaoConsideraDescontoClick(cbNaoConsideraDesconto); }); });
}

// Without the discount every base changes, so no typed value may stay
// released: each release is cancelled and every base and value recomputed.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbNaoConsideraDescontoClick(QObject*)
{
    if (!isVisible())
        return;
    if (ItemEditando())
        for (ui::DataCheckBox* box : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS,
                                      chkLiberadoPIS, chkLiberadoISS}) {
            // A box that is already clear does not change on setChecked(false) and so signals
            // nothing. The handler is then called directly with that box as sender, so its value
            // is recomputed too.
            if (box->isChecked())
                box->setChecked(false);
            else
                chkLiberadoICMSClick(box);
        }
    // This comes after the loop so that the full recompute finds the releases already cancelled.
    // The editing state is read again because the handlers have run in between.
    if (ItemEditando())
        verifica_situacao(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString(),
                          Item("SITUACAO_TRIBUTARIA_IPI").AsString(),
                          Item("SITUACAO_TRIBUTARIA_PIS").AsString(), true, true, true, true, true, true,
                          true, true, true, true, false);
}
