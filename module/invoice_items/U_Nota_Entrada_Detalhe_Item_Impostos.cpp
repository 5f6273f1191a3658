// The exits of the item's tax edits: a changed value cancels the releases
// it invalidates and asks the situation check for what depends on it.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QLabel>

// `pagina` is the page's name in PageControl2. The page comes forward before the focus is set,
// because an edit on a hidden page cannot show it.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraPaginaImposto(const char* pagina, QWidget* foco)
{
    PageControl2->setActivePage(QString::fromUtf8(pagina));
    Foca(foco);
}

// Handles a new ICMS reduction. The order shared by these exits starts here: detect the change,
// cancel the releases, and only then ask Livre. Livre looks at the same check boxes, so asking
// earlier would give the answer from before the cancellation.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit16Exit(QObject*)
{
    const bool mudou = Mudou(QStringLiteral("REDUCAO_ICMS"));
    if (mudou)
        CancelaLiberacao(chkLiberadoICMS);
    Recalculo r;
    r.valor_imposto = Livre(chkLiberadoICMS);
    r.base = Livre(chkLiberadaBaseICMS);
    VerificaSituacao(r);
    // Runs after VerificaSituacao so that it works from the values the check has left. An exit
    // without a change skips it.
    if (mudou)
        CalculaValorDesoneracao();
    // The single-phase steps do not depend on `mudou`. The taxation is applied before its ICMS is
    // calculated.
    if (V_TributacaoMonofasica) {
        AplicaTributacaoMonofasica();
        CalculaICMSMonofasico();
    }
}

// The ICMS base also feeds PIS and COFINS, so a change cancels three releases, not just the one
// for ICMS.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit43Exit(QObject*)
{
    const bool mudou = Mudou(QStringLiteral("BASE_CALCULO_ICMS"));
    if (mudou)
        CancelaLiberacoes({chkLiberadoICMS, chkLiberadoPIS, chkLiberadoCOFINS});
    Recalculo r;
    r.valor_imposto = Livre(chkLiberadoICMS);
    // These follow `mudou` instead of Livre: on a change both releases have just been cancelled,
    // and without one PIS and COFINS are not asked for at all. Leaving the edit untouched
    // therefore requests at most the ICMS value.
    r.base_pis_cofins = r.valor_pis = r.valor_cofins = mudou;
    VerificaSituacao(r);
    RecalculaDifalItem();
}

// Counterpart of DBEdit44Change, which does nothing while this edit has the focus. A typed value
// is passed on here, once, when the user leaves.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit44Exit(QObject*)
{
    if (Mudou(QStringLiteral("VALOR_ICMS_NFE")))
        AtualizaIcmsDestacadoNfe();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit46Exit(QObject*)
{
    // An edit the user could not type in has nothing to pass on, so neither totals nor releases
    // are touched.
    if (!DBEdit46->isEnabled() || ui::isReadOnly(DBEdit46))
        return;
    // Total and unit value are brought up to date before the check, which then sees them with the
    // new freight. They are refreshed even when the freight did not change.
    Valor_Total();
    Valor_Unitario();
    const bool mudou = Mudou(QStringLiteral("VALOR_FRETE"));
    if (mudou)
        CancelaLiberacoes({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS,
                           chkLiberadoPIS, chkLiberadoISS});
    VerificaSituacao(RecalculoValores(mudou));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit47Exit(QObject*)
{
    if (Mudou(QStringLiteral("BASE_CALCULO_IPI")))
        CancelaLiberacao(chkLiberadoIPI);
    Recalculo r;
    r.valor_ipi = Livre(chkLiberadoIPI);
    VerificaSituacao(r);
}

// A new PIS base cancels the COFINS release as well. The reverse does not hold:
// Edt_BaseCalculoCofinsExit cancels COFINS alone, although it asks for both values.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit52Exit(QObject*)
{
    if (Mudou(QStringLiteral("BASE_CALCULO_PIS")))
        CancelaLiberacoes({chkLiberadoPIS, chkLiberadoCOFINS});
    Recalculo r;
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_BaseCalculoCofinsExit(QObject*)
{
    if (Mudou(QStringLiteral("BASE_CALCULO_COFINS")))
        CancelaLiberacao(chkLiberadoCOFINS);
    Recalculo r;
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit53Exit(QObject*)
{
    if (Mudou(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS")))
        CancelaLiberacao(chkLiberadoPIS);
    Recalculo r;
    r.valor_pis = Livre(chkLiberadoPIS);
    VerificaSituacao(r);
    // Comes last so that the unit value is worked out after the check has had its chance to renew
    // the PIS value. DBEdit54Exit keeps the same order for COFINS.
    Valor_Unitario();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit54Exit(QObject*)
{
    if (Mudou(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS")))
        CancelaLiberacao(chkLiberadoCOFINS);
    Recalculo r;
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    VerificaSituacao(r);
    Valor_Unitario();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit58Exit(QObject*)
{
    if (Mudou(QStringLiteral("BASE_CALCULO_ISS")))
        CancelaLiberacao(chkLiberadoISS);
    Recalculo r;
    r.valor_iss = Livre(chkLiberadoISS);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit59Exit(QObject*)
{
    if (Mudou(QStringLiteral("ALIQUOTA_ISS")))
        CancelaLiberacao(chkLiberadoISS);
    Recalculo r;
    r.valor_iss = Livre(chkLiberadoISS);
    VerificaSituacao(r);
}

// Does nothing without a change. With one, the PIS/COFINS base is requested outright, while the
// two values still depend on their releases, which this exit leaves as they are.
void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_ValorIcmsDestacadoNfeExit(QObject*)
{
    if (!Mudou(QStringLiteral("VALOR_ICMS_DESTACADO_NFE")))
        return;
    Recalculo r;
    r.base_pis_cofins = true;
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaDesoneracaoExit(QObject*)
{
    const bool mudou = Mudou(QStringLiteral("ALIQUOTA_DESONERACAO"));
    if (mudou)
        CancelaLiberacao(chkLiberadaValorDesoneracao);
    Recalculo r;
    r.valor_desoneracao = Livre(chkLiberadaValorDesoneracao);
    VerificaSituacao(r);
    // The exemption value is calculated after the check, as in DBEdit16Exit, and again just for a
    // changed rate.
    if (mudou)
        CalculaValorDesoneracao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaEstadoOrigemExit(QObject*)
{
    if (!Mudou(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")))
        return;
    // The rate difference is refreshed first, then the item's DIFAL is recalculated.
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

// Also called by the format combo's handler after its own check, so a new format and a new value
// take the same path. The totals are refreshed for any format.
void TF_Nota_Entrada_Detalhe_Item_Novo::DbEdtValorSAproveitamentoICMSSTExit(QObject*)
{
    // Formats 1 and 2 carry the retained ST over to the item's ST: with format 1 and 35.20
    // retained, VALOR_ICMS_ST becomes 35.20 before the totals run. Other formats leave
    // VALOR_ICMS_ST alone.
    const double formato = ItemValor("FORMATO_ICMS_ST_RETIDO");
    if ((formato == 1 || formato == 2) && ItemEditando())
        Item("VALOR_ICMS_ST").SetAsFloat(ItemValor("VALOR_ICMS_ST_RETIDO"));
    Valor_Total();
    Valor_Unitario();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtIcmsDiferidoExit(QObject*)
{
    Recalculo r;
    r.valor_imposto = Livre(chkLiberadoICMS);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit19Exit(QObject*)
{
    if (DBEdit19->isEnabled() && !ui::isReadOnly(DBEdit19))
        Mudou(QStringLiteral("QUANTIDADE_CAIXA"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit45Exit(QObject*)
{
    Valor_Unitario();
    MarcaDiferencialAliquota();
}

// Reached from DBEdit44Exit and DBEdit44Change. The latter holds SincronizandoIcmsNfe during the
// call, so a change of that edit caused by the steps below does not start it again.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaIcmsDestacadoNfe()
{
    if (!ItemEditando())
        return;
    // Under taxation type 1 without single-phase, the highlighted ICMS mirrors the invoice ICMS.
    // In other cases it keeps its own value.
    if (V_CodigoTipoTributacao == 1 && !V_TributacaoMonofasica)
        Item("VALOR_ICMS_DESTACADO_NFE").SetValue(Item("VALOR_ICMS_NFE").Value());
    const int liminar = LiminarExcluiIcmsBasePis(Cabecalho("CODIGO_FORNECEDOR").AsFloat());
    Recalculo r;
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    // The base is requested only when the lookup for this supplier gives 1. Otherwise just the PIS
    // and COFINS values are, each subject to its release.
    r.base_pis_cofins = liminar == 1;
    VerificaSituacao(r);
}

// ---- PIS/COFINS situation, credit base and credit type

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51Exit(QObject*)
{
    const QString codigo = DBEdit51->text().trimmed();
    if (codigo.isEmpty()) {
        if (ItemEditando())
            Item("DESCRICAO_SITUACAO_PIS_COFINS").Clear();
        return;
    }
    const bool mudou = Mudou(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"), true);
    if (mudou)
        CancelaLiberacoes({chkLiberadoPIS, chkLiberadoCOFINS});
    // The validation is evaluated first, whatever the country. A refusal shows the page and
    // returns before description, credit or rates are touched; when PaisEmpresa() is 5860 the exit
    // carries on in spite of it.
    if (!ValidaSituacaoPisCofins(codigo, false, DBEdit53, DBEdit56, DBEdit54, DBEdit57, chkLiberadoPIS,
                                 chkLiberadoCOFINS) &&
        PaisEmpresa() != 5860) {
        MostraPaginaImposto("TSPISCOFINS", DBEdit51);
        return;
    }
    if (ItemEditando())
        Item("DESCRICAO_SITUACAO_PIS_COFINS")
            .SetValue(BuscaValorCampo(
                QStringLiteral("KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"), QStringLiteral("Descricao"),
                QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), QStringLiteral(" OPERACAO = 'E' "), codigo));
    // Credit and rates are set just while the invoice table is open, its situation is not "F" and
    // the item is being edited.
    if (Editor.MainTable && Editor.MainTable->Active() && Situacao() != u"F" && ItemEditando()) {
        db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
        // A company without an incidence counts as 1 and gets the non-cumulative rates; any value
        // but 1 gets the cumulative ones. Codes are compared as numbers, so "1" finds "01". The
        // first two columns are read by position below and must stay first.
        q.SQL.SetText(QStringLiteral(
            "SELECT S.CODIGO_TIPO_TRIBUTACAO, S.INCIDE_CUSTO_MEDIO,\n"
            "       DECODE(NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1), 1, S.ALIQ_PIS_NAO_CUMULATIVO, "
            "S.ALIQ_PIS_CUMULATIVO) ALIQUOTA_PIS,\n"
            "       DECODE(NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1), 1, S.ALIQ_COFINS_NAO_CUMULATIVO,\n"
            "              S.ALIQ_COFINS_CUMULATIVO) ALIQUOTA_COFINS,\n"
            "       NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS, 0) POSSUI_EXCECAO_BASE_PIS_COFINS,\n"
            "       NVL(S.DEDUZ_ICMS_BASE_PIS, 0) DEDUZ_ICMS_BASE_PIS,\n"
            "       NVL(S.DEDUZ_ICMS_BASE_COFINS, 0) DEDUZ_ICMS_BASE_COFINS,\n"
            "       NVL(S.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS,\n"
            "       NVL(S.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS\n"
            "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S, KORDA_FIS.EMPRESA E\n"
            " WHERE TO_NUMBER(S.CODIGO_SITUACAO_PIS_COFINS) = TO_NUMBER(:CODIGO)\n"
            "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(Cabecalho("CODIGO_EMPRESA").Value());
        q.Open();
        if (!q.IsEmpty()) {
            // Credit is taken only when both columns are 1.
            const bool credita = q.Fields(0).AsInteger() == 1 && q.Fields(1).AsInteger() == 1;
            for (ui::DataCheckBox* box : {cbPis, cbCofins}) {
                // A Qt check box signals only a real change of state, so one that already stands
                // right gets CreditoClick by hand and its credit steps still run.
                if (box->isChecked() != credita)
                    box->setChecked(credita);
                else
                    CreditoClick(box);
                // Once the situation is known it decides the credit, so the user can no longer
                // switch the box.
                box->setEnabled(false);
            }
            for (const char* nome :
                 {"POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                  "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"})
                Item(nome).SetValue(q.FieldByName(QString::fromUtf8(nome)).Value());
            // The table's rates are written just for a changed code. A rate typed by hand thus
            // survives a mere pass through this edit.
            if (mudou) {
                Item("ALIQUOTA_PERCENTUAL_PIS")
                    .SetValue(q.FieldByName(QStringLiteral("ALIQUOTA_PIS")).Value());
                Item("ALIQUOTA_PERCENTUAL_COFINS")
                    .SetValue(q.FieldByName(QStringLiteral("ALIQUOTA_COFINS")).Value());
            }
        }
    }
    Recalculo r;
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    r.base_pis_cofins = mudou;
    VerificaSituacao(r);
}

// An empty credit base is accepted and clears its description. A filled one must suit the item's
// operation nature.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit49Exit(QObject*)
{
    if (DBEdit49->text().trimmed().isEmpty()) {
        if (ItemEditando())
            Item("DESCRICAO_BASE_CREDITO").Clear();
        return;
    }
    if (!ValidaBaseCreditoCfop(DBText14, ItemValor("CODIGO_NATUREZA_OPERACAO"),
                               ItemValor("CODIGO_BASE_CREDITO"))) {
        Foca(DBEdit49);
        // The focus goes back first; Abort then ends the running action with a silent exception,
        // so the steps after the exit do not go on with a refused code.
        rtl::Abort();
    }
}

// Follows DBEdit49Exit for the credit type: empty is accepted, and a type that does not suit the
// operation nature returns the focus and aborts.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit50Exit(QObject*)
{
    if (DBEdit50->text().trimmed().isEmpty()) {
        if (ItemEditando())
            Item("DESCRICAO_TIPO_CREDITO").Clear();
        return;
    }
    if (!ValidaTipoCreditoCfop(DBText15, ItemValor("CODIGO_NATUREZA_OPERACAO"),
                               ItemValor("CODIGO_TIPO_CREDITO"))) {
        Foca(DBEdit50);
        rtl::Abort();
    }
}
