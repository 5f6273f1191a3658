// The ICMS book observation, the IVA tab, the tax tabs' first fields and the
// ICMS tax situation's digits.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_ObsIcmsIva.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace item_entrada;

namespace {

// Fields set to 0 when the observation is closed. The list includes IMPRIME_OBS_LIVROS, the box's
// own mark; the CST code is absent because it is cleared to null instead.
const char* const kValoresObservacao[] = {"IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_VALOR_ICMS",
                                          "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
                                          "IMPRIME_OBS_LIVROS"};

// PageControl4Change passes null for a page with no first field, so PodeFocar has to answer false
// for null.
void focaSePuder(QWidget* w)
{
    if (PodeFocar(w))
        w->setFocus();
}

} // namespace

// The form is the QObject parent and so deletes this object. Both groups of controls must be
// created before LigaEventos, which uses their pointers, and the form's PageControl2 and DBEdit20
// must exist before this constructor runs.
TItem_ObsIcmsIva::TItem_ObsIcmsIva(TF_Nota_Entrada_Detalhe_Item_Novo& form)
    : QObject(&form)
    , Form(form)
{
    setObjectName(u"ObsIcmsIva"_s);
    CriaObservacao();
    CriaIva();
    LigaEventos();
}

void TItem_ObsIcmsIva::CriaObservacao()
{
    QWidget* icms = Form.PageControl2->page(u"TSICMS"_s);
    GPObsIcms = Grupo(icms, "GPObsIcms", u"Imprime na OBS. dos Livros"_s);
    dbCheckImprimeObsLivros =
        Caixa(Form, GPObsIcms, "dbCheckImprimeObsLivros", "IMPRIME_OBS_LIVROS", "Imprime na OBS. dos Livros");
    DBEditCSTOBS = Campo(Form, GPObsIcms, "DBEditCSTOBS", "IMPRIME_OBS_CST_ICMS_NOTA", "CST Nota");
    b_cst_obsicms = BotaoPesquisa(GPObsIcms, DBEditCSTOBS, "b_cst_obsicms");
    DBText20ObsCst = Campo(Form, GPObsIcms, "DBText20ObsCst", "DESC_CST_OBS_ICMS", "");
    // Read-only because the description is derived: DBEditCSTOBSExit looks it up from the code.
    ui::setReadOnly(DBText20ObsCst, true);
    DBEditObsAliq = Campo(Form, GPObsIcms, "DBEditObsAliq", "IMPRIME_OBS_ALIQUOTA_ICMS", "Alíquota");
    DBEditObsAliqRed =
        Campo(Form, GPObsIcms, "DBEditObsAliqRed", "IMPRIME_OBS_ALIQUOTA_REDUCAO", "Alíquota Redução");
    DBEditObsBase = Campo(Form, GPObsIcms, "DBEditObsBase", "IMPRIME_OBS_BASE_CALCULO_ICMS", "Base Cálculo");
    DBEditObsValor = Campo(Form, GPObsIcms, "DBEditObsValor", "IMPRIME_OBS_VALOR_ICMS", "Valor");
}

// The IVA tab has no columns of its own for rate, base and tax: it edits ICMS, BASE_CALCULO_ICMS
// and VALOR_ICMS_NFE. A change to how those fields are handled therefore affects this tab too.
void TItem_ObsIcmsIva::CriaIva()
{
    QWidget* iva = Form.PageControl2->page(u"TSIVA"_s);
    DBEditRubro = Campo(Form, iva, "DBEditRubro", "CODIGO_SITUACAO_TRIBUTARIA", "Rubro");
    B_Rubro = BotaoPesquisa(iva, DBEditRubro, "B_Rubro");
    DBTextRubro = Campo(Form, iva, "DBTextRubro", "DESCRICAO_SITUACAO_TRIBUTARIA", "");
    ui::setReadOnly(DBTextRubro, true);
    DBEditAliquotaIVA = Campo(Form, iva, "DBEditAliquotaIVA", "ICMS", "Alíquota");
    DBEditBaseIVA = Campo(Form, iva, "DBEditBaseIVA", "BASE_CALCULO_ICMS", "Base Cálculo");
    DBEditImpostoIVA = Campo(Form, iva, "DBEditImpostoIVA", "VALOR_ICMS_NFE", "Valor Imposto");
}

void TItem_ObsIcmsIva::LigaEventos()
{
    // A shown item's mark is data: only the user's click opens or clears the observation.
    connect(dbCheckImprimeObsLivros, &QCheckBox::clicked, this,
            [this] { ui::guard([this] { dbCheckImprimeObsLivrosClick(); }); });
    connect(b_cst_obsicms, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_cst_obsicmsClick(); }); });
    ui::events(DBEditCSTOBS).OnExit = [this](QObject*) { DBEditCSTOBSExit(); };
    // F3 follows the CFOP lookup: the observation is open where the codes are.
    ui::events(DBEditCSTOBS).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && Form.b_cfop->isEnabled())
            b_cst_obsicms->click();
    };

    connect(B_Rubro, &QToolButton::clicked, this, [this] { ui::guard([this] { B_RubroClick(); }); });
    ui::events(DBEditRubro).OnEnter = [this](QObject*) { DBEditRubroEnter(); };
    ui::events(DBEditRubro).OnExit = [this](QObject*) { DBEditRubroExit(); };
    // Entering an edit remembers its field's value, and the exit handlers ask Form.Mudou whether
    // it changed. The field name is copied into each lambda because the loop variable is gone when
    // the event runs.
    for (ui::DataEdit* e : {DBEditAliquotaIVA, DBEditBaseIVA, DBEditImpostoIVA}) {
        const QString campo = e->DataField();
        ui::events(e).OnEnter = [this, campo](QObject*) { Form.Lembra(campo); };
    }
    ui::events(DBEditAliquotaIVA).OnExit = [this](QObject*) { DBEditAliquotaIVAExit(); };
    ui::events(DBEditBaseIVA).OnExit = [this](QObject*) { DBEditBaseIVAExit(); };
    ui::events(DBEditImpostoIVA).OnExit = [this](QObject*) { DBEditImpostoIVAExit(); };

    Form.PageControl2->OnChange = [this](QObject*) { PageControl4Change(); };
    // Lets digits and backspace through and replaces other characters with a null one: '7' passes,
    // 'a' does not. Backspace must be named because it arrives here as a character.
    ui::events(Form.DBEdit20).OnKeyPress = [](QObject*, QChar& ch) {
        if (!ch.isDigit() && ch != QChar(u'\b'))
            ch = QChar();
    };
}

// Opens or closes the observation's fields. Closing is more than disabling: while the item is
// being edited it also erases the observation's data, so do not call it with false just to lock
// the controls.
void TItem_ObsIcmsIva::HabilitaObservacaoICMS(bool habilita)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DBEditCSTOBS, DBEditObsAliq, DBEditObsAliqRed,
                                                      DBEditObsBase, DBEditObsValor})
        Habilita(w, habilita, ui::clMenu);
    b_cst_obsicms->setEnabled(habilita);
    if (habilita)
        return;
    // Empties the shown description even when the item is not being edited; the dataset fields
    // below are touched only during an edit.
    DBText20ObsCst->clear();
    if (!Editando(Form))
        return;
    Item(Form, "DESC_CST_OBS_ICMS").Clear();
    for (const char* campo : kValoresObservacao)
        Item(Form, campo).SetAsFloat(0);
    Item(Form, "IMPRIME_OBS_CST_ICMS_NOTA").Clear();
}

// Does nothing while the form is hidden, so preparing an item before it is shown cannot erase its
// observation. DBEditRubroExit also calls this to apply the box's present state.
void TItem_ObsIcmsIva::dbCheckImprimeObsLivrosClick()
{
    if (Form.isVisible())
        HabilitaObservacaoICMS(dbCheckImprimeObsLivros->isChecked());
}

// Search of tax situations shared by the observation's CST and the Rubro. It returns an empty
// string when nothing is chosen, and both callers then leave their field alone.
QString TItem_ObsIcmsIva::PesquisaSituacao(ui::DataEdit* edit)
{
    focaSePuder(edit);
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        pesquisa = proprio.get();
    }
    const rtl::Variant codigo =
        pesquisa->Open(u"SELECT DESCRICAO \"Descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Código\"\n"
                       u"  FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                       u" ORDER BY DESCRICAO"_s,
                       2, 1, 1, pgWordSearch);
    return codigo.isNull() ? QString() : codigo.toString();
}

void TItem_ObsIcmsIva::b_cst_obsicmsClick()
{
    const QString codigo = PesquisaSituacao(DBEditCSTOBS);
    if (codigo.isEmpty())
        return;
    // Edit mode starts only after a code has been chosen, so a cancelled search does not put the
    // item into edit.
    if (!Editando(Form))
        Form.MainTable->Edit();
    Item(Form, "IMPRIME_OBS_CST_ICMS_NOTA").SetAsString(codigo);
    DBEditCSTOBSExit();
}

void TItem_ObsIcmsIva::DBEditCSTOBSExit()
{
    const QString codigo = Item(Form, "IMPRIME_OBS_CST_ICMS_NOTA").AsString().trimmed();
    db::Field& descricao = Item(Form, "DESC_CST_OBS_ICMS");
    if (codigo.isEmpty()) {
        // Tests for null first, so leaving an empty edit does not write to an item that is only
        // being viewed.
        if (!descricao.IsNull())
            descricao.Clear();
        return;
    }
    descricao.SetValue(BuscaValorCampo(u"KORDA_FIS.Situacao_tributaria"_s, u"descricao"_s,
                                       u"codigo_situacao_tributaria"_s, QString(), codigo));
}

void TItem_ObsIcmsIva::B_RubroClick()
{
    // The search focuses DBEditRubro first. If focus was elsewhere, this runs DBEditRubroEnter, so
    // the old code is remembered before the new one is stored and DBEditRubroExit can compare
    // them.
    const QString codigo = PesquisaSituacao(DBEditRubro);
    if (codigo.isEmpty())
        return;
    if (!Editando(Form))
        Form.MainTable->Edit();
    Item(Form, "CODIGO_SITUACAO_TRIBUTARIA").SetAsString(codigo);
    DBEditRubroExit();
}

// Pairs with the Mudou call in DBEditRubroExit, which passes the same field name and second
// argument.
void TItem_ObsIcmsIva::DBEditRubroEnter()
{
    Form.Lembra(u"CODIGO_SITUACAO_TRIBUTARIA"_s, true);
}

// The result is only compared with "1" by DBEditRubroExit, so a situation without a type counts as
// different from 1.
QString TItem_ObsIcmsIva::TipoTributacao(const QString& situacao) const
{
    return ValorSQL(DataModule_Library->Database1,
                    u"SELECT CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                    u" WHERE CODIGO_SITUACAO_TRIBUTARIA = :SITUACAO"_s,
                    {{u"SITUACAO"_s, rtl::Variant(situacao)}})
        .toString();
}

// Completes a change of Rubro in order: description, state of the observation box, then
// recalculation. An empty code clears the description and skips the rest.
void TItem_ObsIcmsIva::DBEditRubroExit()
{
    const QString codigo = Item(Form, "CODIGO_SITUACAO_TRIBUTARIA").AsString().trimmed();
    if (codigo.isEmpty()) {
        if (!Item(Form, "DESCRICAO_SITUACAO_TRIBUTARIA").IsNull())
            Item(Form, "DESCRICAO_SITUACAO_TRIBUTARIA").Clear();
        return;
    }
    Item(Form, "DESCRICAO_SITUACAO_TRIBUTARIA")
        .SetValue(BuscaValorCampo(u"KORDA_FIS.Situacao_tributaria"_s, u"descricao"_s,
                                  u"codigo_situacao_tributaria"_s, QString(), codigo));
    const bool mudou = Form.Mudou(u"CODIGO_SITUACAO_TRIBUTARIA"_s, true);
    const QString anterior = Form.Par(u"CODIGO_SITUACAO_TRIBUTARIA"_s).Old.toString().trimmed();

    if (Form.Situacao() != u"F") {
        // The observation box is available only while the IVA rate edit is disabled.
        const bool ivaFechado = !DBEditAliquotaIVA->isEnabled();
        dbCheckImprimeObsLivros->setEnabled(ivaFechado);
        if (mudou) {
            // With no earlier code there are no two types to compare, so the box's present state
            // is simply applied.
            if (anterior.isEmpty())
                dbCheckImprimeObsLivrosClick();
            else {
                const QString a = TipoTributacao(anterior), b = TipoTributacao(codigo);
                // Moving into type 1 makes the box follow ivaFechado. From type 3 to type 1 with
                // the IVA rate disabled, an unticked box is ticked and the observation opens; with
                // the rate enabled, a ticked box is unticked and the observation is closed and
                // erased.
                if (a != u"1" && b == u"1") {
                    // Ticking the box by code works as the user's tick.
                    if (dbCheckImprimeObsLivros->isChecked() != ivaFechado) {
                        // setChecked does not emit clicked, the signal that LigaEventos listens
                        // to, so the handler is called explicitly.
                        dbCheckImprimeObsLivros->setChecked(ivaFechado);
                        dbCheckImprimeObsLivrosClick();
                    }
                } else if (a == u"1" && b != u"1")
                    dbCheckImprimeObsLivrosClick();
            }
        }
    } else
        dbCheckImprimeObsLivros->setEnabled(false);

    TF_Nota_Entrada_Detalhe_Item_Novo::Recalculo r;
    // Base and tax are also recalculated with an unchanged code when DBEditIvaInciso can take
    // focus.
    if (mudou || PodeFocar(Form.DBEditIvaInciso))
        r.base = r.valor_imposto = true;
    Form.VerificaSituacao(r);
    Form.Valor_Unitario();
}

void TItem_ObsIcmsIva::DBEditAliquotaIVAExit()
{
    // Runs on every exit, changed or not; only a changed rate asks for the base and the tax to be
    // recalculated.
    Form.Valor_Unitario();
    TF_Nota_Entrada_Detalhe_Item_Novo::Recalculo r;
    if (Form.Mudou(u"ICMS"_s))
        r.base = r.valor_imposto = true;
    Form.VerificaSituacao(r);
}

void TItem_ObsIcmsIva::DBEditBaseIVAExit()
{
    TF_Nota_Entrada_Detalhe_Item_Novo::Recalculo r;
    const bool mudou = Form.Mudou(u"BASE_CALCULO_ICMS"_s);
    // A changed base requests only the tax. Requesting the base as well would put the value just
    // typed up for recalculation.
    r.valor_imposto = mudou;
    Form.VerificaSituacao(r);
    // The manual mark is set after VerificaSituacao and only for a real change, so merely passing
    // through the edit does not mark the item.
    if (mudou)
        Item(Form, "TRIBUTACAO_ALTERADA_MANUAL").SetAsInteger(1);
}

// Requests no recalculation, so the typed tax stands; the item is only marked as changed by hand.
void TItem_ObsIcmsIva::DBEditImpostoIVAExit()
{
    if (Form.Mudou(u"VALOR_ICMS_NFE"_s))
        Item(Form, "TRIBUTACAO_ALTERADA_MANUAL").SetAsInteger(1);
}

// Handles PageControl2, despite its name, and moves focus to the first field of the page just
// opened. A page not listed, such as TSIVA, gives null and focus stays where it is.
void TItem_ObsIcmsIva::PageControl4Change()
{
    const QString pagina = Form.PageControl2->activePageName();
    QWidget* foco = pagina == u"TSICMS"        ? static_cast<QWidget*>(Form.DBEdit20)
                    : pagina == u"TSICMSST"    ? static_cast<QWidget*>(Form.DbEdtAliquotaAproveitamentoICMSST)
                    : pagina == u"TSIPI"       ? static_cast<QWidget*>(Form.DBEdit38)
                    : pagina == u"TSPISCOFINS" ? static_cast<QWidget*>(Form.DBEdit51)
                    : pagina == u"TSISS"       ? static_cast<QWidget*>(Form.DBEdit58)
                                               : nullptr;
    focaSePuder(foco);
}
