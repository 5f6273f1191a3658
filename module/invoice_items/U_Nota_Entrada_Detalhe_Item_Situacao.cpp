// The item's situation check: what its ICMS, IPI and PIS/COFINS codes mean
// for the tax edits, and the bases and values its callers allow it to
// recompute; with the credit boxes and the small tax routines it shares
// with the tax-field handlers.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Diferimento.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_CalculoImpostosItem.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/Database.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/PageControl.h"

#include <QGroupBox>

namespace {

// What the three situation codes stand for in the tax tables. The zeros are also the answer for a
// blank or unknown code, so such a code never passes the "== 1" tests below.
struct Significado {
    int tipoIcms = 0, substituicao = 0, tipoReducao = 0, diferimento = 0;
    int tipoIpi = 0;
    int tipoPisCofins = 0, incideCustoMedio = 0;
};

// Looks up each code in its own table, using one query object three times. A code that is not
// found leaves its members at 0, and NVL does the same for null columns, so callers need no
// separate check.
Significado LeSignificado(const QString& icms, const QString& ipi, const QString& pisCofins)
{
    Significado s;
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(
        QStringLiteral("SELECT NVL(CODIGO_TIPO_TRIBUTACAO, 0), NVL(SUBSTITUICAO_TRIBUTARIA, 0), "
                       "NVL(CODIGO_TIPO_REDUCAO, 0),\n"
                       "       NVL(DIFERIMENTO, 0)\n"
                       "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(icms);
    q.Open();
    // Columns are read by position, so the order of the select list and of these lines must stay
    // the same.
    if (!q.IsEmpty()) {
        s.tipoIcms = int(q.Fields(0).AsInteger());
        s.substituicao = int(q.Fields(1).AsInteger());
        s.tipoReducao = int(q.Fields(2).AsInteger());
        s.diferimento = int(q.Fields(3).AsInteger());
    }
    q.Close();
    q.SQL.SetText(
        QStringLiteral("SELECT NVL(CODIGO_TIPO_TRIBUTACAO, 0)\n"
                       "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(ipi);
    q.Open();
    if (!q.IsEmpty())
        s.tipoIpi = int(q.Fields(0).AsInteger());
    q.Close();
    q.SQL.SetText(QStringLiteral(
        "SELECT NVL(CODIGO_TIPO_TRIBUTACAO, 0), NVL(INCIDE_CUSTO_MEDIO, 0)\n"
        "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(pisCofins);
    q.Open();
    if (!q.IsEmpty()) {
        s.tipoPisCofins = int(q.Fields(0).AsInteger());
        s.incideCustoMedio = int(q.Fields(1).AsInteger());
    }
    return s;
}

// Returns an empty string for a null or unknown CFOP, which then simply fails the caller's
// comparison with "FE".
QString TipoNatureza(const rtl::Variant& cfop)
{
    if (cfop.isNull())
        return {};
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("SELECT TIPO_NATUREZA FROM KORDA_MAT.NATUREZA_OPERACAO\n"
                                 " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetValue(cfop);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace

// Switches an edit on or off and colours it to match. A null widget is ignored.
void TF_Nota_Entrada_Detalhe_Item_Novo::Habilita(QWidget* w, bool habilita)
{
    if (!w)
        return;
    w->setEnabled(habilita);
    ui::setControlColor(w, habilita ? ui::clWindow : ui::clInactiveBorder);
}

// True when the category is an ICMS transfer or has a special regime. The Active test comes first,
// so a closed category query answers false instead of being read.
bool TF_Nota_Entrada_Detalhe_Item_Novo::CategoriaMantemAliquota() const
{
    return Q_Categoria.Active() &&
           (Q_Categoria.FieldByName(QStringLiteral("NOTA_TRANSFERENCIA_ICMS")).AsInteger() == 1 ||
            Q_Categoria.FieldByName(QStringLiteral("POSSUI_REGIME_ESPECIAL")).AsInteger() == 1);
}

// False for import and complement notes, whose ICMS base verifica_situacao replaces only when it
// is zero. Q_Categoria must be open, as this method does not test it.
bool TF_Nota_Entrada_Detalhe_Item_Novo::BuscaBaseICMS()
{
    return !(Q_Categoria.FieldByName(QStringLiteral("IMPORTACAO")).AsInteger() == 1 ||
             Q_Categoria.FieldByName(QStringLiteral("NOTA_COMPLEMENTO")).AsInteger() == 1);
}

// Runs the check with the codes now in the item. The flags are passed by position as plain bools,
// so a swapped pair would still compile; the literal false fills a parameter that the callee
// ignores.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaSituacao(const Recalculo& r)
{
    verifica_situacao(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString(),
                      Item("SITUACAO_TRIBUTARIA_IPI").AsString(), Item("SITUACAO_TRIBUTARIA_PIS").AsString(),
                      false, r.base, r.valor_imposto, r.base_ipi, r.valor_ipi, r.base_pis_cofins, r.base_iss,
                      r.valor_pis, r.valor_cofins, r.valor_iss, r.valor_desoneracao);
}

// Reads what the codes mean, switches the edits, then recomputes the item tax by tax. Results are
// written to the item's fields and read back by later steps, so the order counts: a base before
// its value, and ICMS before the base of PIS/COFINS. The atualiza flags guard only their own bases
// and values; rates and amounts that a code rules out are cleared whatever the flags say.
void TF_Nota_Entrada_Detalhe_Item_Novo::verifica_situacao(
    const QString& situacao_icms, const QString& situacao_ipi, const QString& situacao_pis_cofins, bool,
    bool atualiza_base, bool atualiza_valor_imposto, bool atualiza_base_ipi, bool atualiza_valor_ipi,
    bool atualiza_base_pis_cofins, bool atualiza_base_iss, bool atualiza_valor_pis,
    bool atualiza_valor_cofins, bool atualiza_valor_iss, bool atualiza_valor_desoneracao)
{
    if (!executaVerificaSituacao || Situacao() == u"F")
        return;
    const bool editando = ItemEditando();
    // Outside edit mode nothing is written, yet the method goes on, so the edits still take the
    // right enabled state when an item is only viewed.
    const auto poe = [&](const char* nome, double valor) {
        if (editando)
            Item(nome).SetAsFloat(valor);
    };

    // For these categories with code 090, the rate held in the ICMS snapshot replaces the zero
    // that a type other than 1 would otherwise bring. The code tested is the item's own, not the
    // argument.
    const bool mantem = CategoriaMantemAliquota() && Item("CODIGO_SITUACAO_TRIBUTARIA").AsString() == u"090";
    const double aliquotaMantida = mantem ? Par(QStringLiteral("ICMS")).New.toFloat() : 0;

    const Significado s = LeSignificado(situacao_icms, situacao_ipi, situacao_pis_cofins);
    // Kept in members, beyond this call. V_TributacaoMonofasica has to be set before difal is
    // worked out just below.
    V_CodigoTipoTributacao = s.tipoIcms;
    V_Diferimento = s.diferimento;
    V_CodigoTipoReducao = s.tipoReducao;
    V_CodigoSituacaoTributaria = situacao_icms;
    V_TributacaoMonofasica = SituacaoMonofasica(situacao_icms);

    // Opens the rate-difference edits for a CFOP of type "FE" unless the code is single-phase.
    // V_CteDifal opens them in either case.
    const bool difal =
        (TipoNatureza(Item("CODIGO_NATUREZA_OPERACAO").Value()) == u"FE" && !V_TributacaoMonofasica) ||
        V_CteDifal;
    // With automatic entry taxes these edits are left as they are; the difference base and its
    // release box follow difal in both modes.
    if (!vImpostoEntradaAutomatico) {
        Habilita(DBEdit45, false);
        Habilita(DBEdit37, difal);
        Habilita(Edt_AliquotaEstadoOrigem, difal);
    }
    Habilita(DBEditBASEDIFERENCIAL, difal);
    CKLIBERABASEDIF->setEnabled(difal);

    if (!vImpostoEntradaAutomatico) {
        // Three cases: a type other than 1 clears the reduction and sets the rate to 0 or the kept
        // one; type 1 with a reduction type opens the reduction edit; type 1 without one clears
        // the reduction but keeps the rate. An 18% item that moves to type 2 thus drops to 0, or
        // to the snapshot rate when mantem is true.
        if (s.tipoIcms != 1) {
            Habilita(DBEdit16, false);
            poe("ICMS", aliquotaMantida);
            poe("REDUCAO_ICMS", 0);
        } else if (s.tipoReducao != 0)
            Habilita(DBEdit16, true);
        else {
            Habilita(DBEdit16, false);
            poe("REDUCAO_ICMS", 0);
        }
    }

    // The ST edits fall into groups because they obey different conditions: the first follows
    // substitution alone, the rates also need manual taxes, and the withheld ones also need a
    // withheld format.
    QWidget* const credito[] = {GB_AproveitamentoICMSST, DbEdtBaseAproveitamentoICMSST,
                                DbEdtValorAproveitamentoICMSST};
    QWidget* const creditoAliquotas[] = {DbEdtAliquotaAproveitamentoICMSST,
                                         DbEdtAliquotaRedAproveitamentoICMSST};
    QWidget* const retidos[] = {DbEdtBaseSAproveitamentoICMSST, DbEdtAliquotaSAproveitamentoICMSST,
                                DbEdtAliquotaRedSAproveitamentoICMSST};
    // Substitution and withheld ST exclude each other: the code opens one group, closes the other
    // and empties the closed group's columns.
    if (s.substituicao == 1) {
        for (QWidget* w : credito)
            Habilita(w, true);
        if (!vImpostoEntradaAutomatico)
            for (QWidget* w : creditoAliquotas)
                Habilita(w, true);
        for (QWidget* w :
             {static_cast<QWidget*>(GB_SAproveitamentoICMSST), static_cast<QWidget*>(DBLCBFormatoICMSST),
              static_cast<QWidget*>(DbEdtValorSAproveitamentoICMSST)})
            Habilita(w, false);
        for (QWidget* w : retidos)
            Habilita(w, false);
        // Tested here because Clear does not go through poe. The format becomes null, while the
        // numbers become 0.
        if (editando) {
            Item("FORMATO_ICMS_ST_RETIDO").Clear();
            poe("BASE_CALCULO_ICMS_ST_RETIDO", 0);
            poe("ALIQUOTA_ICMS_ST_RETIDO", 0);
            poe("ALIQUOTA_RED_ICMS_ST_RETIDO", 0);
        }
    } else {
        for (QWidget* w : credito)
            Habilita(w, false);
        if (!vImpostoEntradaAutomatico)
            for (QWidget* w : creditoAliquotas)
                Habilita(w, false);
        poe("BASE_CALCULO_ICMS_ST", 0);
        poe("ALIQUOTA_ICMS_ST", 0);
        poe("ALIQUOTA_REDUCAO_ICMS_ST", 0);
        for (QWidget* w :
             {static_cast<QWidget*>(GB_SAproveitamentoICMSST), static_cast<QWidget*>(DBLCBFormatoICMSST),
              static_cast<QWidget*>(DbEdtValorSAproveitamentoICMSST)})
            Habilita(w, true);
        // Only formats 1 and 2 open the withheld base and rates. With another or no format, the
        // value edit enabled just above is closed again.
        const double formato = ItemValor("FORMATO_ICMS_ST_RETIDO");
        const bool comRetido = formato == 1 || formato == 2;
        for (QWidget* w : retidos)
            Habilita(w, comRetido);
        if (!comRetido)
            Habilita(DbEdtValorSAproveitamentoICMSST, false);
        else if (ItemValor("VALOR_ICMS_ST_RETIDO") == 0)
            poe("VALOR_ICMS_ST", 0);
    }

    if (editando)
        HabilitaCampoDiferimento(situacao_icms, *edtIcmsDiferido, Item("ICMS_DIFERIDO"), s.diferimento);

    // When the note takes CIAP credit, the whole ICMS calculation is skipped and the later bases
    // count expenses and discount as 0.
    const bool semCiap = Cabecalho("CREDITO_CIAP").AsFloat() == 0;
    if (semCiap) {
        // Working copies that the calculation changes. Keeping them apart from the fields lets the
        // code below decide which results reach the item.
        double aliquota = ItemValor("ICMS"), reducao = ItemValor("REDUCAO_ICMS");
        double base = ItemValor("BASE_CALCULO_ICMS"), valor = ItemValor("VALOR_ICMS_NFE");
        double despesas = ItemValor("DESPESAS_ACESSORIAS"), desconto = ItemValor("DESCONTO_NOTA");
        const double ipi = ItemValor("DESTACA_IPI_BASE_CALCULO_ICMS") == 1 ? ItemValor("VALOR_IPI") : 0;
        // The header discount counts only while its edit in the totals exists and is enabled;
        // otherwise 0 is passed.
        const bool descontoCabecalho =
            Editor.Totais && Editor.Totais->DBEdit8 && Editor.Totais->DBEdit8->isEnabled();
        const double descontos = descontoCabecalho ? Cabecalho("DESCONTOS").AsFloat() : 0;
        // The list price times the converted quantity, rounded to cents: 1.234 x 7 = 8.638 gives
        // 8.64. Without a positive list price it is 0.
        const double pauta =
            ItemValor("VALOR_UNITARIO_PAUTA") > 0
                ? Redonda(2, ItemValor("VALOR_UNITARIO_PAUTA") * ItemValor("QUANTIDADE_CONVERSAO"))
                : 0;
        CalculaIcmsItem(aliquota, reducao, base, descontos, ItemValor("VALOR_MERCADORIA"),
                        Cabecalho("TOTAL_PRODUTOS").AsFloat() + Cabecalho("VALOR_SERVICO").AsFloat(),
                        Cabecalho("DESPESAS_ACESSORIAS").AsFloat(), ItemValor("VALOR_FRETE"), ipi, s.tipoIcms,
                        1, desconto, despesas, valor, atualiza_base ? 1 : 0, 1,
                        Cabecalho("SEQUENCIAL_NOTA_ENTRADA").AsFloat(), ItemValor("SEQUENCIAL_ITEM_ENTRADA"),
                        cbNaoConsideraDesconto->isChecked() ? 1 : 0, mantem ? 1 : 0,
                        ItemValor("ICMS_DIFERIDO"), ItemValor("VALOR_DESCONTO_ITEM"),
                        ItemValor("MODALIDADE_ICMS"), pauta);
        // For a single-phase code the ordinary ICMS results are dropped, as CalculaICMSMonofasico
        // runs near the end. Expenses and discount are stored all the same, because the bases
        // below read them.
        if (!V_TributacaoMonofasica) {
            poe("ICMS", aliquota);
            poe("REDUCAO_ICMS", reducao);
            // On an import or complement note a base of 1000 already in the item stays 1000; only
            // a base of 0 takes the computed one.
            if (BuscaBaseICMS() || ItemValor("BASE_CALCULO_ICMS") == 0)
                poe("BASE_CALCULO_ICMS", base);
            if (atualiza_valor_imposto)
                poe("VALOR_ICMS_NFE", valor);
        }
        poe("DESPESAS_ACESSORIAS", despesas);
        poe("DESCONTO_NOTA", desconto);
        poe("CODIGO_TIPO_TRIBUTACAO", s.tipoIcms);
    }
    // Filled after the ICMS step, so the expenses and discount are the ones just written.
    TBaseImpostosItem v;
    v.Despesas = semCiap ? ItemValor("DESPESAS_ACESSORIAS") : 0;
    v.Desconto = semCiap ? ItemValor("DESCONTO_NOTA") : 0;
    v.ConsideraDesconto = !cbNaoConsideraDesconto->isChecked();
    v.Mercadoria = ItemValor("VALOR_MERCADORIA");
    v.Frete = ItemValor("VALOR_FRETE");
    v.ValorIpi = ItemValor("VALOR_IPI");

    // The rate is cleared first, then the base is written, then the value is taken from both. A
    // type other than 1 gives a value of 0.
    if (s.tipoIpi != 1)
        poe("IPI", 0);
    if (atualiza_base_ipi)
        poe("BASE_CALCULO_IPI", BaseIpiItem(v, s.tipoIpi));
    if (atualiza_valor_ipi)
        poe("VALOR_IPI_NFE",
            s.tipoIpi == 1 ? ValorPercentualItem(ItemValor("IPI"), ItemValor("BASE_CALCULO_IPI")) : 0);

    // Complement notes keep the bases they have. For the rest, both taxes start from the same
    // base, and the exclusion is applied on top only when the item shows highlighted ICMS.
    if (atualiza_base_pis_cofins && Cabecalho("CATEGORIA_NOTA_COMPLEMENTO").AsFloat() == 0) {
        poe("BASE_CALCULO_PIS", BasePisCofinsItem(v));
        poe("BASE_CALCULO_COFINS", BasePisCofinsItem(v));
        if (editando && ItemValor("VALOR_ICMS_DESTACADO_NFE") > 0)
            AplicaExclusaoBasePisCofins(v.Mercadoria, v.Despesas, v.Desconto, v.Frete);
    }

    if (TributaPisCofins(s.tipoPisCofins)) {
        if (atualiza_valor_pis)
            poe("VALOR_PIS_NFE",
                ValorPercentualItem(ItemValor("ALIQUOTA_PERCENTUAL_PIS"), ItemValor("BASE_CALCULO_PIS")));
        // Without highlighted ICMS the COFINS base is copied from the PIS base, even when the
        // bases were not to be refreshed. With it, COFINS keeps its own base.
        if (atualiza_valor_cofins) {
            if (ItemValor("VALOR_ICMS_DESTACADO_NFE") == 0)
                poe("BASE_CALCULO_COFINS", ItemValor("BASE_CALCULO_PIS"));
            poe("VALOR_COFINS_NFE", ValorPercentualItem(ItemValor("ALIQUOTA_PERCENTUAL_COFINS"),
                                                        ItemValor("BASE_CALCULO_COFINS")));
        }
    } else
        for (const char* nome :
             {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE"})
            poe(nome, 0);

    if (atualiza_base_iss)
        poe("BASE_CALCULO_ISS", BaseIssItem(v));
    if (atualiza_valor_iss)
        poe("VALOR_ISS", ValorPercentualItem(ItemValor("ALIQUOTA_ISS"), ItemValor("BASE_CALCULO_ISS")));

    // Credits are set again only when one of the three codes has changed, so boxes the user ticked
    // survive a plain recalculation. Going from "000" to "060" resets them once; Old is then made
    // equal to New, and the next run leaves them alone.
    Snapshot& icms = Par(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    Snapshot& pis = Par(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"));
    Snapshot& ipiPar = Par(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
    if (icms.Old.toString() != icms.New.toString() || pis.Old.toString() != pis.New.toString() ||
        ipiPar.Old.toString() != ipiPar.New.toString())
        AtualizaCreditosImpostos(s.tipoIcms, s.substituicao, s.incideCustoMedio, s.tipoPisCofins, s.tipoIpi);
    icms.Old = icms.New;
    pis.Old = pis.New;
    ipiPar.Old = ipiPar.New;

    // Comes after the ICMS step because it overwrites VALOR_ICMS_NFE, even when
    // atualiza_valor_imposto is false. With a rate of 0, a leftover relief amount is cleared.
    if (atualiza_valor_desoneracao &&
        Q_Categoria.FieldByName(QStringLiteral("POSSUI_REGIME_ESPECIAL")).AsInteger() == 1 && editando) {
        V_Valor_ICMS = V_Valor_Desonerado = 0;
        if (ItemValor("ALIQUOTA_DESONERACAO") > 0) {
            CalculaIcmsDiferido(V_Valor_ICMS, V_Valor_Desonerado, ItemValor("BASE_CALCULO_ICMS"),
                                ItemValor("ICMS"), ItemValor("ALIQUOTA_DESONERACAO"));
            poe("VALOR_ICMS_NFE", V_Valor_ICMS);
            poe("VALOR_DESONERACAO", V_Valor_Desonerado);
        }
        if (ItemValor("ALIQUOTA_DESONERACAO") == 0 && ItemValor("VALOR_DESONERACAO") > 0)
            poe("VALOR_DESONERACAO", 0);
    }
    // The single-phase amounts and then the rate difference come last, once the other fields of
    // the item have been written.
    if (V_TributacaoMonofasica)
        CalculaICMSMonofasico();
    RecalculaDifalItem();
}

// Sets the credit boxes from the meaning of the codes. With automatic entry taxes they are not
// touched.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaCreditosImpostos(int TipoIcms, int SubstituicaoTributaria,
                                                                 int IncideCustoMedio, int TipoPisCofins,
                                                                 int TipoIpi)
{
    if (!vImpostoEntradaAutomatico) {
        // Runs the box's click handler whether or not the tick changes, so the work that hangs on
        // it is done even when the box already has the right state.
        const auto marca = [](ui::DataCheckBox* box, bool on) {
            if (box->isChecked() != on)
                box->setChecked(on); // its click handler runs
            else
                ui::events(box).OnClick(box);
        };
        // ICMS and IPI credit needs the category's consent as well as type 1. Substitution alone
        // decides ST, and PIS and COFINS share one condition.
        marca(cbIcms, V_Categoria_CreditaICMS == 1 && TipoIcms == 1);
        marca(CBICMSST, SubstituicaoTributaria == 1);
        marca(cbIpi, V_Categoria_CreditaIPI == 1 && TipoIpi == 1);
        marca(cbPis, TipoPisCofins == 1 && IncideCustoMedio == 1);
        marca(cbCofins, TipoPisCofins == 1 && IncideCustoMedio == 1);
    }
    // Repeated here so that a direct call also marks the ICMS code as handled.
    Snapshot& icms = Par(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
    icms.Old = icms.New;
}

// Stores the tick of the clicked credit box and recomputes the unit value. The field is written
// only when it differs, but the unit value is recomputed in either case.
void TF_Nota_Entrada_Detalhe_Item_Novo::CreditoClick(QObject* Sender)
{
    auto* box = qobject_cast<ui::DataCheckBox*>(Sender);
    if (!box || !ItemEditando())
        return;
    const int marcado = box->isChecked() ? 1 : 0;
    if (box->Field() && box->Field()->AsInteger() != marcado)
        box->Field()->SetAsInteger(marcado);
    Valor_Unitario();
}

namespace {

// An edit whose value cannot be released: its box is unticked and it shows
// the computed value.
void TravaValor(ui::DataEdit* edit)
{
    ui::setReadOnly(edit, true);
    ui::setControlColor(edit, ui::clBtnFace);
}

// Does nothing to a box that is already clear, which keeps a handler that unticks its own box from
// calling itself without end.
void Desmarca(ui::DataCheckBox* box)
{
    if (box->isChecked())
        box->setChecked(false); // its click handler runs, unchecked
}

} // namespace

// Serves all the boxes that release a computed value for typing. A branch stores the flag, refuses
// when the item has nothing to base the tax on, unlocks the edit, and then either moves the focus
// there or, when the user unticked the box, recomputes the value.
void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMSClick(QObject* Sender)
{
    auto* box = qobject_cast<ui::DataCheckBox*>(Sender);
    if (!box || !ItemEditando())
        return;
    const bool marcado = box->isChecked();
    // A box ticked or unticked by the code does not recompute what it releases.
    const bool peloUsuario = box->hasFocus();
    // Writes the field bound to the box and then the named column, so the column is right even if
    // the box is bound elsewhere or not at all.
    const auto grava = [this](ui::DataCheckBox* b, const char* coluna) {
        const int v = b->isChecked() ? 1 : 0;
        if (b->Field() && b->Field()->AsInteger() != v)
            b->Field()->SetAsInteger(v);
        Item(coluna).SetAsInteger(v);
    };
    const auto semSituacao = [this](const char* campo) { return Item(campo).AsString().trimmed().isEmpty(); };
    const double regimeEspecial = Q_Categoria.FieldByName(QStringLiteral("POSSUI_REGIME_ESPECIAL")).AsFloat();
    Recalculo r;

    if (box == chkLiberadaBaseICMS) {
        grava(box, "TRIBUTACAO_ALTERADA_MANUAL");
        LiberaCampoValor(DBEdit43, box);
        if (marcado)
            Foca(DBEdit43);
        // A released base makes a released value pointless, so the value box is cleared. Ticking
        // recomputes only the ICMS value from the base; unticking also restores the base and the
        // PIS/COFINS figures. Clearing the other box runs this handler for it, but that box lacks
        // the focus, so no second recalculation starts.
        if (peloUsuario) {
            Desmarca(chkLiberadoICMS);
            r.base = !marcado;
            r.valor_imposto = true;
            r.base_pis_cofins = !marcado;
            r.valor_pis = !marcado;
            r.valor_cofins = !marcado;
            VerificaSituacao(r);
        }
    } else if (box == chkLiberadoICMS) {
        grava(box, "LIBERADO_VALOR_ICMS_NFE");
        if (semSituacao("CODIGO_SITUACAO_TRIBUTARIA")) {
            // Unticking calls this handler again for the same box. That inner run stores 0, finds
            // the box clear, locks the edit and returns, and then this run ends the same way.
            Desmarca(box);
            TravaValor(DBEdit44);
            return;
        }
        ui::setReadOnly(DBEdit44, false);
        ValidaSituacaoICMS(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString(), false, DBEdit4,
                           Q_Categoria.FieldByName(QStringLiteral("NOTA_TRANSFERENCIA_ICMS")).AsFloat(),
                           DBEdit44, box, Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsString(),
                           regimeEspecial, false);
        if (marcado)
            Foca(DBEdit44);
        else if (peloUsuario) {
            r.valor_imposto = true;
            VerificaSituacao(r);
        }
    } else if (box == chkLiberadoIPI) {
        grava(box, "LIBERADO_VALOR_IPI_NFE");
        if (semSituacao("SITUACAO_TRIBUTARIA_IPI")) {
            Desmarca(box);
            TravaValor(DBEdit5);
            return;
        }
        ui::setReadOnly(DBEdit5, false);
        ValidaSituacaoIPI(Item("SITUACAO_TRIBUTARIA_IPI").AsString(), false, DBEdit5, DBEdit48, box, false);
        if (marcado)
            Foca(DBEdit48);
        else if (peloUsuario) {
            r.valor_ipi = true;
            VerificaSituacao(r);
        }
    } else if (box == chkLiberadoISS) {
        grava(box, "LIBERADO_VALOR_ISS");
        // ISS has no situation code to test, so a positive base and a positive rate are required
        // instead.
        if (ItemValor("BASE_CALCULO_ISS") <= 0 || ItemValor("ALIQUOTA_ISS") <= 0) {
            Desmarca(box);
            TravaValor(DBEdit60);
            return;
        }
        ui::setReadOnly(DBEdit60, false);
        LiberaCampoBase(DBEdit58, DBEdit59, DBEdit60, box);
        if (marcado)
            Foca(DBEdit60);
        else if (peloUsuario) {
            r.valor_iss = true;
            VerificaSituacao(r);
        }
    } else if (box == chkLiberadoPIS || box == chkLiberadoCOFINS) {
        // PIS and COFINS depend on one situation code, so both flags are stored and both edits are
        // locked or unlocked together, whichever box was clicked.
        grava(chkLiberadoPIS, "LIBERADO_VALOR_PIS_NFE");
        grava(chkLiberadoCOFINS, "LIBERADO_VALOR_COFINS_NFE");
        if (semSituacao("SITUACAO_TRIBUTARIA_PIS")) {
            Desmarca(chkLiberadoPIS);
            Desmarca(chkLiberadoCOFINS);
            TravaValor(DBEdit56);
            TravaValor(DBEdit57);
            return;
        }
        ui::setReadOnly(DBEdit56, false);
        ui::setReadOnly(DBEdit57, false);
        ValidaSituacaoPisCofins(Item("SITUACAO_TRIBUTARIA_PIS").AsString(), false, DBEdit53, DBEdit56,
                                DBEdit54, DBEdit57, chkLiberadoPIS, chkLiberadoCOFINS, false);
        if (marcado)
            Foca(box == chkLiberadoPIS ? DBEdit56 : DBEdit57);
        else if (peloUsuario) {
            // Only the tax whose box was unticked is recomputed; the other keeps its value.
            r.valor_pis = box == chkLiberadoPIS;
            r.valor_cofins = box == chkLiberadoCOFINS;
            VerificaSituacao(r);
        }
    } else if (box == chkLiberadaValorDesoneracao) {
        grava(box, "LIBERA_VALOR_DESONERACAO");
        LiberaCampoValor(Edt_ValorDesoneracao, box);
        if (semSituacao("CODIGO_SITUACAO_TRIBUTARIA")) {
            Desmarca(box);
            TravaValor(Edt_ValorDesoneracao);
            return;
        }
        ui::setReadOnly(Edt_ValorDesoneracao, false);
        if (marcado)
            Foca(Edt_ValorDesoneracao);
        else if (peloUsuario) {
            r.valor_desoneracao = true;
            VerificaSituacao(r);
        }
        // Taken from the box as it stands now, not from marcado, so that the value mode and the
        // enabled state match what the user sees.
        const bool liberado = box->isChecked();
        ui::setValueMode(Edt_ValorDesoneracao, liberado ? ui::ValueMode::Released : ui::ValueMode::Computed);
        Edt_ValorDesoneracao->setEnabled(liberado);
    }
    // Reached by the branches that run to the end; the refusals above return before it.
    VerificaImpostoEntradaAutomatico();
}

// Reads the supplier's flag for leaving ICMS out of the PIS base. An unknown supplier and a null
// flag both give 0.
int TF_Nota_Entrada_Detalhe_Item_Novo::LiminarExcluiIcmsBasePis(double Fornecedor)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("SELECT NVL(LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) FROM KORDA_MAT.FORNECEDOR\n"
                                 " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"));
    q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetAsFloat(Fornecedor);
    q.Open();
    return q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
}

// Stores the difference between the internal and the origin rate. This must come before the
// marking, which reads DIFERENCIAL_ALIQUOTA back from the item.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaDiferencialAliquota()
{
    if (NotaNaoEditavel() || !ItemEditando())
        return;
    Item("DIFERENCIAL_ALIQUOTA")
        .SetAsFloat(CalculaDiferencialAliquota(ItemValor("ALIQUOTA_ICMS_INTERNO"),
                                               ItemValor("ALIQUOTA_ESTADO_ORIGEM")));
    MarcaDiferencialAliquota();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MarcaDiferencialAliquota()
{
    if (NotaNaoEditavel() || !ItemEditando())
        return;
    // The box is ticked when the company marks it automatically and the difference is above zero;
    // otherwise it is cleared, even if the user had ticked it. It is set only on a change, so its
    // handler does not run for nothing.
    const bool marca =
        MarcarAutoDifal(Cabecalho("CODIGO_EMPRESA").AsFloat()) && ItemValor("DIFERENCIAL_ALIQUOTA") > 0;
    if (cbxDifAliquota->isChecked() != marca)
        cbxDifAliquota->setChecked(marca); // its click handler runs
}
