// The item's ICMS rate differential: the item-level base and value the cost
// adds under "DIF (+)", and on the tab "DIFAL" the destination base with the
// split between the states and the poverty fund the tax books take.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_CalculoImpostosItem.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace {

using item_entrada::PodeFocar;

} // namespace

// Besides building the page, this attaches handlers to the item's own rate and base controls, so
// those and PageControl2 must have been created before.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaDifal()
{
    tbDifal = new QWidget(PageControl2);
    tbDifal->setObjectName(QStringLiteral("tbDifal"));
    new QGridLayout(tbDifal);
    PageControl2->addPage(tbDifal, QStringLiteral("DIFAL"));
    edtDifaBaseCalcUFTermino =
        Edit(tbDifal, "edtDifaBaseCalcUFTermino", "DIFAL_BASE_ICMS_DESTINO", "Base Calc. UF Término");
    edtDifaAliquotaUFDestino =
        Edit(tbDifal, "edtDifaAliquotaUFDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO", "Alíquota UF Término");
    edtDifaPercentualPartilha =
        Edit(tbDifal, "edtDifaPercentualPartilha", "DIFAL_PERCENTUAL_PARTILHA", "Percentual Partilha");
    edtAliquotaReducaoUfDest = Edit(tbDifal, "edtAliquotaReducaoUfDest", "DIFAL_ALIQUOTA_REDUCAO_DESTINO",
                                    "Alíq. Redução UF Término");
    edtDifaAliquotaInterEstadual = Edit(tbDifal, "edtDifaAliquotaInterEstadual",
                                        "DIFAL_ALIQUOTA_INTERESTADUAL", "Alíquota InterEstadual");
    edtDifaValorICMSInicio =
        Edit(tbDifal, "edtDifaValorICMSInicio", "DIFAL_VALOR_ICMS_INICIO", "Valor ICMS Início");
    edtDifaValorICMSDestino =
        Edit(tbDifal, "edtDifaValorICMSDestino", "DIFAL_VALOR_ICMS_DESTINO", "Valor ICMS Término");
    edtDifaPercentualPobreza =
        Edit(tbDifal, "edtDifaPercentualPobreza", "DIFAL_PERCENTUAL_POBREZA", "% Combate Pobreza");
    edtDifaValorCombatePobreza =
        Edit(tbDifal, "edtDifaValorCombatePobreza", "DIFAL_VALOR_COMBATE_POBREZA", "Valor Combate Pobreza");
    btnCalculoDifal = ui::create<QPushButton>(tbDifal, QStringLiteral("btnCalculoDifal"));
    btnCalculoDifal->setText(QStringLiteral("Calcular"));
    auto* grade = static_cast<QGridLayout*>(tbDifal->layout());
    // rowCount gives the row after the last one in the grid, so the button has to be added after
    // the edits to stand below them.
    grade->addWidget(btnCalculoDifal, grade->rowCount(), 1);
    connect(btnCalculoDifal, &QPushButton::clicked, this,
            [this] { ui::guard([this] { btnCalculoDifalClick(); }); });
    // The signal comes for any page of the control, so the current page is compared before the
    // focus is moved.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl2->currentWidget() == tbDifal)
            tbDifalShow();
    });

    ui::events(edtDifaValorCombatePobreza).OnExit = [this](QObject* s) { edtDifaValorCombatePobrezaExit(s); };
    ui::events(DBEditBASEDIFERENCIAL).OnExit = [this](QObject* s) { DBEditBASEDIFERENCIALExit(s); };
    // The value remembered on entering is what DBEdit37Exit compares with, so passing through the
    // edit does not recompute anything.
    ui::events(DBEdit37).OnEnter = [this](QObject*) { Lembra(QStringLiteral("ALIQUOTA_ICMS_INTERNO")); };
    ui::events(DBEdit37).OnExit = [this](QObject* s) { DBEdit37Exit(s); };
    ui::events(cbxDifAliquota).OnClick = [this](QObject* s) { cbxDifAliquotaClick(s); };
    ui::events(CKLIBERABASEDIF).OnClick = [this](QObject* s) { CKLIBERABASEDIFClick(s); };
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::MarcarAutoDifal(double Empresa)
{
    auto q = Consulta(
        QStringLiteral("SELECT NVL(MARCAR_AUTO_NOTA_ENTRADA_DIFAL, 0) FROM KORDA_MAT.PARAMETRO_MATERIAIS\n"
                       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(Empresa);
    q->Open();
    // A company without a parameter row counts as not marked, and any positive value as marked.
    return !q->IsEmpty() && q->Fields(0).AsFloat() > 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbxDifAliquotaClick(QObject*)
{
    if (!ItemEditando())
        return;
    const int marcado = cbxDifAliquota->isChecked() ? 1 : 0;
    // The field is written only when it differs, so an unchanged mark causes no write. Null is
    // tested apart because an empty field should become an explicit 0 even if it reads as 0.
    if (Item("CREDITA_DIFERENCIAL_ALIQUOTA").AsInteger() != marcado ||
        Item("CREDITA_DIFERENCIAL_ALIQUOTA").IsNull())
        Item("CREDITA_DIFERENCIAL_ALIQUOTA").SetAsInteger(marcado);
    // Runs even when the field was already right, since the unit cost depends on the mark.
    Valor_Unitario();
}

QString TF_Nota_Entrada_Detalhe_Item_Novo::FormaCalculoDifal()
{
    // In this case the form is taken from the item as stored, and may be empty; otherwise it is
    // looked up again from the item and the header.
    if (Editor.solicita_boletim_ocorrencia == 1)
        return Item("FORMA_CALCULO_DIFAL").AsString();
    // A supplier or classification row without a form of its own is a single base, as no row is.
    const QString forma = BuscaFormaCalculoDifal(
        Item("CODIGO_SITUACAO_TRIBUTARIA").AsString(), Cabecalho("UF_CLIENTE_FORNECEDOR").AsString(),
        Cabecalho("UF_EMPRESA").AsString(), Cabecalho("CODIGO_FORNECEDOR").AsFloat(),
        ItemValor("CODIGO_MATERIAL"), Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(),
        Cabecalho("NATUREZA_ESTABELECIMENTO").AsFloat(), Cabecalho("ENQUADRAMENTO").AsFloat(),
        ItemValor("ID_CLASSIFICACAO_FISCAL"), ItemValor("CODIGO_NATUREZA_OPERACAO"),
        Cabecalho("DATA_ENTRADA").AsDateTime());
    // A blank answer becomes "U", so the calculations on this path do not receive an empty form.
    return forma.trimmed().isEmpty() ? QStringLiteral("U") : forma;
}

// The entry for the edits' exit handlers: it skips a locked invoice and waits until the four
// fields are filled. CalculaDifalItem does not check these itself, so a direct caller bypasses
// them.
void TF_Nota_Entrada_Detalhe_Item_Novo::RecalculaDifalItem()
{
    if (NotaNaoEditavel() || !ItemEditando())
        return;
    for (const char* nome : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO",
                             "CODIGO_SITUACAO_TRIBUTARIA"})
        if (Item(nome).AsString().trimmed().isEmpty())
            return;
    CalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalItem()
{
    if (!ItemEditando())
        return;
    const QString forma = FormaCalculoDifal();
    // The form is stored before the next test, so it is updated even when the item has no
    // merchandise value or is monophasic; the differential's value and base then stay as they
    // were.
    Item("FORMA_CALCULO_DIFAL").SetAsString(forma);
    if (ItemValor("VALOR_MERCADORIA") <= 0 || V_TributacaoMonofasica)
        return;
    double valor = 0, base = 0;
    // The base in the item is passed along with the release mark, so that a typed base can be told
    // from a computed one. Both results come back through valor and base.
    CalculaDifal(forma, valor, base, ItemValor("BASE_CALCULO_ICMS"), ItemValor("DIFERENCIAL_ALIQUOTA"),
                 ItemValor("ALIQUOTA_ESTADO_ORIGEM"), ItemValor("ALIQUOTA_ICMS_INTERNO"),
                 CKLIBERABASEDIF->isChecked() ? 1 : 0, ItemValor("BASE_DIFERENCIAL_ALIQUOTA"));
    Item("VALOR_DIFERENCIAL_ALIQUOTA").SetAsFloat(valor);
    Item("BASE_DIFERENCIAL_ALIQUOTA").SetAsFloat(base);
}

// Works out the destination tab's figures from the ICMS base, the two rates and the two
// percentages. FormaCalculoDifal supplies the form, and the item's other differential fields are
// not changed.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDifalPartilha()
{
    if (!ItemEditando())
        return;
    const QString forma = FormaCalculoDifal();
    // The form used is stored however the computation ends.
    struct GuardaForma {
        db::Field& campo;
        QString forma;
        // The destructor runs on leaving the method, after the results are set, and also on the
        // early returns below. The reference is to the item's own field, which must remain valid
        // until then.
        ~GuardaForma() { campo.SetAsString(forma); }
    } guarda{Item("FORMA_CALCULO_DIFAL"), forma};

    const double B0 = ItemValor("BASE_CALCULO_ICMS");
    const double Rd = ItemValor("DIFAL_ALIQUOTA_ICMS_DESTINO");
    const double Ri = ItemValor("DIFAL_ALIQUOTA_INTERESTADUAL");
    const double Red = ItemValor("DIFAL_ALIQUOTA_REDUCAO_DESTINO");
    // A missing or zero share becomes 100 and is written to the item, so the test on P below can
    // fail only for a negative share.
    if (Item("DIFAL_PERCENTUAL_PARTILHA").IsNull() || ItemValor("DIFAL_PERCENTUAL_PARTILHA") == 0)
        Item("DIFAL_PERCENTUAL_PARTILHA").SetAsFloat(100);
    // A missing or negative poverty percentage is written as 0, so the calculation does not
    // receive a null or a negative one.
    if (Item("DIFAL_PERCENTUAL_POBREZA").IsNull() || ItemValor("DIFAL_PERCENTUAL_POBREZA") <= 0)
        Item("DIFAL_PERCENTUAL_POBREZA").SetAsFloat(0);
    // Both are read after the defaults have been written, so they hold the corrected values.
    const double P = ItemValor("DIFAL_PERCENTUAL_PARTILHA");
    const double Pf = ItemValor("DIFAL_PERCENTUAL_POBREZA");

    // A missing rate clears the four results so that old figures do not remain. Only the
    // destination rate brings a message and the focus; a missing interstate rate clears them
    // silently.
    if (!(Rd > 0 && Ri > 0 && P > 0)) {
        for (const char* nome : {"DIFAL_BASE_ICMS_DESTINO", "DIFAL_VALOR_ICMS_INICIO",
                                 "DIFAL_VALOR_ICMS_DESTINO", "DIFAL_VALOR_COMBATE_POBREZA"})
            Item(nome).SetAsFloat(0);
        if (Rd <= 0) {
            ui::MessageDlg(QStringLiteral("A Alíquota UF Término não foi informada.\rPor Favor Verifique!"),
                           ui::mtWarning, ui::mbOK);
            Foca(edtDifaAliquotaUFDestino);
        }
        return;
    }
    // Unlike a missing rate, a merchandise value of zero or less leaves the earlier results in
    // place.
    if (ItemValor("VALOR_MERCADORIA") <= 0)
        return;
    // The difference is taken without its sign: rates of 18 and 12 give 6, and so do 12 and 18.
    const double d = std::fabs(Rd - Ri);
    TDifalPartilhaEntrada e;
    e.Forma = forma;
    e.Base = B0;
    e.AliquotaDestino = Rd;
    e.AliquotaInterestadual = Ri;
    e.ReducaoDestino = Red;
    e.Partilha = P;
    e.Pobreza = Pf;
    // The base comes first because the value on the next line is computed from it.
    e.BaseDifal = CalculaBaseDifal(forma, B0, d, Ri, Rd, 0, 0);
    e.ValorDifal = CalculaValorDifal(forma, B0, d, Ri, Rd, e.BaseDifal);
    const TDifalPartilha p = CalculaDifalPartilhaItem(e);
    Item("DIFAL_BASE_ICMS_DESTINO").SetAsFloat(p.BaseDestino);
    Item("DIFAL_VALOR_COMBATE_POBREZA").SetAsFloat(p.CombatePobreza);
    Item("DIFAL_VALOR_ICMS_DESTINO").SetAsFloat(p.Destino);
    Item("DIFAL_VALOR_ICMS_INICIO").SetAsFloat(p.Inicio);
}

// The bases of a supplier with the injunction depend on the poverty fund value, so they go stale
// when that value changes. Nothing is redone for other suppliers or without a highlighted ICMS
// value.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReaplicaLiminarPisCofins()
{
    if (LiminarExcluiIcmsBasePis(Cabecalho("CODIGO_FORNECEDOR").AsFloat()) != 1 ||
        ItemValor("VALOR_ICMS_DESTACADO_NFE") <= 0)
        return;
    Recalculo r;
    // The bases are requested outright, while each value depends on its own release box.
    r.base_pis_cofins = true;
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnCalculoDifalClick()
{
    // The split writes the poverty fund value that the second call takes into account, so the
    // order matters.
    CalculaDifalPartilha();
    ReaplicaLiminarPisCofins();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtDifaValorCombatePobrezaExit(QObject*)
{
    ReaplicaLiminarPisCofins();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tbDifalShow()
{
    Foca(edtDifaBaseCalcUFTermino);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfiguraAbaDifal()
{
    const QString cfop = Item("CODIGO_NATUREZA_OPERACAO").AsString().trimmed();
    // The first digit of a CFOP tells where an entry comes from: 2 is another state and 3 is
    // abroad. So 2102 shows the tab and 1102 hides it, unless V_CteDifal is set.
    const bool mostra = (!cfop.isEmpty() && (cfop.front() == u'2' || cfop.front() == u'3')) || V_CteDifal;
    tbDifal->setEnabled(mostra);
    PageControl2->setTabVisible(QStringLiteral("tbDifal"), mostra);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CKLIBERABASEDIFClick(QObject*)
{
    if (!ItemEditando())
        return;
    const bool marcado = CKLIBERABASEDIF->isChecked();
    // With the box cleared, CalculaDifalItem receives 0 as the release mark and replaces the typed
    // base. The recompute is skipped when the base edit cannot take the focus.
    if (!marcado && PodeFocar(DBEditBASEDIFERENCIAL))
        CalculaDifalItem();
    ui::setReadOnly(DBEditBASEDIFERENCIAL, !marcado);
    ui::setValueMode(DBEditBASEDIFERENCIAL, marcado ? ui::ValueMode::Released : ui::ValueMode::Computed);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBASEDIFERENCIALExit(QObject*)
{
    // CalculaDifalItem reads DIFERENCIAL_ALIQUOTA, so the rate is refreshed before the recompute.
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit37Exit(QObject*)
{
    // Without a change since the edit was entered, the stored differential is kept.
    if (!Mudou(QStringLiteral("ALIQUOTA_ICMS_INTERNO")))
        return;
    AtualizaDiferencialAliquota();
    RecalculaDifalItem();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::VerificaDifalCTe()
{
    // Model 57 is the CT-e; other documents are answered without querying the database.
    if (Cabecalho("CODIGO_MODELO_DOCUMENTO").AsString() != u"57")
        return false;
    auto q = Consulta(QStringLiteral(
        "SELECT KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(:SEQUENCIAL_NOTA_ENTRADA) DIFAL FROM DUAL"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        .SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    q->Open();
    // A select from DUAL gives one row, so no test for an empty result is needed.
    return q->Fields(0).AsFloat() > 0;
}
