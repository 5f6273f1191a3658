// The retained ICMS-ST format of the item and the invoice ICMS that follows
// the item's computed ICMS value.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "platform/db/Database.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"

using namespace Qt::StringLiterals;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaFormatoIcmsSt(QWidget* grupo)
{
    Q_FormatoICMSSTRetido.Name = u"Q_FormatoICMSSTRetido"_s;
    Q_FormatoICMSSTRetido.SQL.SetText(
        u"SELECT CODIGO, DESCRICAO\n"
        u"  FROM (SELECT NULL CODIGO, NULL DESCRICAO, 0 ORDEM FROM DUAL\n"
        u"        UNION ALL\n"
        u"        SELECT CODIGO, DESCRICAO, 1 ORDEM FROM KORDA_FIS.VW_FORMATO_ICMS_ST_RETIDO)\n"
        u" ORDER BY ORDEM, CODIGO"_s);
    DS_FormatoICMSSTRetido.SetDataSet(&Q_FormatoICMSSTRetido);

    DBLCBFormatoICMSST = ui::create<ui::DataLookupCombo>(grupo, u"DBLCBFormatoICMSST"_s);
    DBLCBFormatoICMSST->setDataSource(&DS_Item_Entrada);
    DBLCBFormatoICMSST->setDataField(u"FORMATO_ICMS_ST_RETIDO"_s);
    DBLCBFormatoICMSST->setListSource(&DS_FormatoICMSSTRetido);
    DBLCBFormatoICMSST->setKeyField(u"CODIGO"_s);
    DBLCBFormatoICMSST->setListField(u"DESCRICAO"_s);
    item_entrada::Rotulado(grupo, DBLCBFormatoICMSST, u"Formato"_s);
    // The combo's click comes after the user's choice, as its close-up does.
    ui::events(DBLCBFormatoICMSST).OnClick = [this](QObject* s) { DBLCBFormatoICMSSTCloseUp(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreFormatoIcmsSt()
{
    Q_FormatoICMSSTRetido.Close();
    if (!Q_FormatoICMSSTRetido.GetDatabase())
        Q_FormatoICMSSTRetido.SetDatabase(&DataModule_Library->Database1);
    Q_FormatoICMSSTRetido.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBLCBFormatoICMSSTCloseUp(QObject*)
{
    VerificaSituacao(Recalculo{});
    DbEdtValorSAproveitamentoICMSSTExit(DbEdtValorSAproveitamentoICMSST);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Change(QObject*)
{
    // While the form shows an item its own steps bring the invoice ICMS up to
    // date; while the user types, the exit does, once the value is in.
    if (Mostrando || SincronizandoIcmsNfe || DBEdit44->hasFocus())
        return;
    SincronizandoIcmsNfe = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{SincronizandoIcmsNfe};
    AtualizaIcmsDestacadoNfe();
}
